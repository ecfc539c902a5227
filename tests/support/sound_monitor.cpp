#include "sound_monitor.h"

#include <QtGlobal>

pa_simple *openMonitor(const char *server, const char *source, int &error)
{
    const pa_sample_spec spec = { PA_SAMPLE_S16LE, 44100, 2 };
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = 44100 * 4 / 50;
    return pa_simple_new(server, "vadrel-test", PA_STREAM_RECORD, source, "listen", &spec, nullptr, &attr, &error);
}

PulseServerOverride::PulseServerOverride(const QString &address)
    : m_saved(qgetenv("PULSE_SERVER"))
{
    qputenv("PULSE_SERVER", address.toUtf8());
}

PulseServerOverride::~PulseServerOverride()
{
    if (m_saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_saved);
}
