// The window's analysis of captured blocks.
#include "window_analysis.h"

#include <ctime>

namespace {

// Analyses each captured block as it is signalled, adding up the thread's processor time for the
// analysis alone, then asks for the next block.
double threadCpuNow()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

WindowAnalysis::WindowAnalysis(TAudioCapture &capture, int channels, int bits)
    : m_capture(capture)
    , m_format { channels, bits, capture.BlockFrames() }
{
    QObject::connect(&m_capture, &TAudioCapture::blockReady, &m_capture, [this] { analyse(); });
}

WindowAnalysis::~WindowAnalysis()
{
    // The connection's context is the capture, not this object, so it would outlive this object
    // and call into it.
    QObject::disconnect(&m_capture, &TAudioCapture::blockReady, &m_capture, nullptr);
}

void WindowAnalysis::analyse()
{
    const double start = threadCpuNow();
    ConvertBlockToWave(m_capture.VisBlock().data(), m_capture.BlockBytes(), m_format, m_wave);
    ComputeSpectrum(m_wave, m_format, m_spectrum);
    m_peaks = ComputePeaks(m_wave, m_format);
    m_analysisSeconds += threadCpuNow() - start;
    ++m_blocks;
    if (onSpectrum)
        onSpectrum(m_spectrum);
    // Set last, once the results have been handed on.
    m_capture.BlockWanted = true;
}
