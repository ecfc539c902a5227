// The sound tests' side of a sound server: listening to what a sink plays, and pointing the
// program at another server for a while.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <pulse/simple.h>
#include <vector>

// Opens a recording of `source` (a sink's monitor, "vadrel_test.monitor" on the shared test
// server) on `server` (nullptr: the one PULSE_SERVER names), in 16-bit stereo at 44.1 kHz; null
// with `error` set when that fails. The fragments are short, which keeps the null sink's latency
// low: a music stream lets the sink render seconds ahead, and the rewind the server makes when
// the stream's queue fills up after its start would drop from the monitor what the test listens
// for.
pa_simple *openMonitor(const char *server, const char *source, int &error);

// The power of one frequency in interleaved stereo samples (their left channel), by Goertzel's
// method: what a listener would call "that tone is there".
double tonePower(const std::vector<int16_t> &stereo, double frequency);

// PULSE_SERVER names `address` while the object lives.
class PulseServerOverride
{
public:
    explicit PulseServerOverride(const QString &address);
    ~PulseServerOverride();
    PulseServerOverride(const PulseServerOverride &) = delete;
    PulseServerOverride &operator=(const PulseServerOverride &) = delete;

private:
    QByteArray m_saved;
};
