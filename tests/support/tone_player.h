// A tone played into a sound server's default output on a thread of its own, with a short queue
// as a player keeps it, until the object goes.
#pragma once

#include <QString>
#include <atomic>
#include <pulse/simple.h>
#include <thread>

class TonePlayer
{
public:
    // 22050 Hz stereo 16-bit at `amplitude` of full scale 32767.
    TonePlayer(const QString &server, double frequency, double amplitude = 16000);
    ~TonePlayer();
    TonePlayer(const TonePlayer &) = delete;
    TonePlayer &operator=(const TonePlayer &) = delete;

    bool playing() const { return m_stream != nullptr; }

private:
    void play(double frequency, double amplitude);

    pa_simple *m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
};
