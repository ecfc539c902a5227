// The visualisation window's side of the capture, as the benchmarks run it: every block the
// capture hands on is analysed as the window does it (waveform, spectrum, peaks) on the thread
// that runs the event loop, and the next block is asked for.
#pragma once

#include "vis/audio_capture.h"
#include "vis/spectrum.h"

#include <functional>

class WindowAnalysis
{
public:
    // Takes the blocks of `capture`, open in `channels` and `bits`, from now on.
    WindowAnalysis(TAudioCapture &capture, int channels, int bits);
    ~WindowAnalysis();
    WindowAnalysis(const WindowAnalysis &) = delete;
    WindowAnalysis &operator=(const WindowAnalysis &) = delete;

    // Called with each block's spectrum, after the analysis and before the next block is asked for.
    std::function<void(const TSpectrumBytes &spectrum)> onSpectrum;

    long blocks() const { return m_blocks; }
    // The processor time spent in the analysis itself.
    double analysisSeconds() const { return m_analysisSeconds; }

private:
    void analyse();

    TAudioCapture &m_capture;
    TVisFormat m_format;
    TWaveBytes m_wave {};
    TSpectrumBytes m_spectrum {};
    std::array<uint8_t, 2> m_peaks {};
    long m_blocks = 0;
    double m_analysisSeconds = 0;
};
