/*
 * Opens a recording stream on a sound server, measures how strong one tone is in recorded samples,
 * and redirects PULSE_SERVER for the lifetime of an object.
 */
#include "sound_monitor.h"

#include <QtGlobal>
#include <cmath>

pa_simple *openMonitor(const char *server, const char *source, int &error)
{
    const pa_sample_spec spec = { PA_SAMPLE_S16LE, 44100, 2 };
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    // A frame has 4 bytes, so this is 3528 bytes, or 20 ms. The fields set to uint32_t(-1) are
    // left to the server's defaults.
    attr.fragsize = 44100 * 4 / 50;
    return pa_simple_new(server, "vadrel-test", PA_STREAM_RECORD, source, "listen", &spec, nullptr, &attr, &error);
}

double tonePower(const std::vector<int16_t> &stereo, double frequency)
{
    const double w = 2 * M_PI * frequency / 44100.0;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        const double s = stereo[i] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The result is not divided by the sample count, so compare it between recordings of equal
    // length.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

PulseServerOverride::PulseServerOverride(const QString &address)
    : m_saved(qgetenv("PULSE_SERVER"))
{
    qputenv("PULSE_SERVER", address.toUtf8());
}

PulseServerOverride::~PulseServerOverride()
{
    // A null array means the variable was not set; one set to an empty value is put back as empty.
    if (m_saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_saved);
}
