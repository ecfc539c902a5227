// The tone player of the sound tests.
#include "tone_player.h"

#include <cmath>
#include <vector>

TonePlayer::TonePlayer(const QString &server, double frequency, double amplitude)
{
    const QByteArray address = server.toUtf8();
    const pa_sample_spec spec = { PA_SAMPLE_S16LE, 22050, 2 };
    // A short queue, as a player keeps it: the server then renders the output in small steps, and
    // its monitor has the sound as it is played.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = 22050 * 4 / 5; // 200 ms
    attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
    int error = 0;
    m_stream = pa_simple_new(
        address.constData(), "Tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, &attr, &error);
    if (m_stream)
        m_thread = std::thread([this, frequency, amplitude] { play(frequency, amplitude); });
}

TonePlayer::~TonePlayer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_stream)
        pa_simple_free(m_stream);
}

void TonePlayer::play(double frequency, double amplitude)
{
    std::vector<int16_t> chunk(2 * 2205); // 100 ms
    long frame = 0;
    while (!m_stop) {
        for (size_t i = 0; i < chunk.size() / 2; ++i, ++frame) {
            const auto v = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(frame) / 22050)));
            chunk[2 * i] = chunk[2 * i + 1] = v;
        }
        int error = 0;
        if (pa_simple_write(m_stream, chunk.data(), chunk.size() * 2, &error) < 0)
            return;
    }
}
