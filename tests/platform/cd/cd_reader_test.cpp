// What the device's reader thread queues on the sound output: every sample of the audio tracks in
// order with the data tracks left out, a quick first piece after a start, and then one write per
// request of the server, each filling the room the server offers.
#include "cd_test_images.h"

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/cd_toc.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr long kSecond = kCdSampleRate;

// A sound server in the test's hands: a queue of fixed size that plays only when told to.
class ScriptedOutput : public AudioOutput
{
public:
    explicit ScriptedOutput(long capacity)
        : m_capacity(capacity)
    { }

    bool open() override { return true; }
    void close() override { }
    bool audible() const override { return true; }
    bool reachable() const override { return true; }
    void start() override
    {
        std::lock_guard lock(m_mutex);
        m_queued = 0;
        m_samples.clear();
        m_writes.clear();
        m_ended = false;
    }
    void halt() override
    {
        std::lock_guard lock(m_mutex);
        m_queued = 0;
    }
    long waitForRoom(long atLeast, const std::atomic<bool> &cancel) override
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return roomLocked() >= atLeast || cancel.load(); });
        return roomLocked();
    }
    long write(const int16_t *samples, long frames, const std::atomic<bool> &cancel) override
    {
        std::unique_lock lock(m_mutex);
        const long taken = std::min(frames, roomLocked());
        if (taken <= 0) {
            m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return roomLocked() > 0 || cancel.load(); });
            return 0;
        }
        m_samples.insert(m_samples.end(), samples, samples + 2 * taken);
        m_writes.push_back(taken);
        m_queued += taken;
        m_cv.notify_all();
        return taken;
    }
    void endOfData() override
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_cv.notify_all();
    }
    void interrupt() override { m_cv.notify_all(); }
    int64_t playedFrames() override { return 0; }
    QString problem() const override { return {}; }
    QString takeNotice() override { return {}; }

    // The server plays `frames` of the queue, which makes room for as many.
    void play(long frames)
    {
        std::lock_guard lock(m_mutex);
        m_queued -= std::min(frames, m_queued);
        m_cv.notify_all();
    }
    // Waits until the writer has filled the queue (no room for a whole sector) or has ended.
    bool waitUntilFullOrEnded()
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_ended || roomLocked() < kFramesPerSector; });
    }
    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    std::vector<int16_t> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::vector<long> writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    long roomLocked() const { return m_capacity - m_queued; }

    const long m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    long m_queued = 0;
    bool m_ended = false;
    std::vector<int16_t> m_samples;
    std::vector<long> m_writes;
};

// Samples that tell every frame of every track apart.
void trackSamples(int track, int64_t firstFrame, int16_t *samples, int count)
{
    for (int i = 0; i < count; ++i) {
        const int64_t frame = firstFrame + i;
        samples[2 * i] = int16_t((frame * 7 + track * 3001) & 0x7FFF);
        samples[2 * i + 1] = int16_t(((frame >> 3) ^ (track * 977)) & 0x7FFF);
    }
}

ImageTrack audioTrack(int track, int sectors)
{
    return ImageTrack::samples(0, [track](int64_t first, int16_t *samples, int count) {
        trackSamples(track, first, samples, count);
    }).withSectors(sectors);
}

TEST(CdReader, QueuesTheAudioInOrderFillingEachRequestWithOneWrite)
{
    // Audio, data, audio: two stretches of audio, and lengths that are not whole seconds.
    const int firstSectors = 5 * 75 + 7;
    const int lastSectors = 6 * 75 + 13;
    TestImages images;
    const QString cue = images.write(
        QStringLiteral("disc"), { audioTrack(1, firstSectors), ImageTrack::data(1), audioTrack(3, lastSectors) });
    auto output = std::make_unique<ScriptedOutput>(4 * kSecond);
    ScriptedOutput *server = output.get();
    auto device = createImageCdDevice({ cue }, std::make_shared<VirtualClock>(), std::move(output));
    device->configure(QStringLiteral("D:"));
    ASSERT_TRUE(device->open()) << device->errorText(device->lastError()).toStdString();
    ASSERT_TRUE(device->play());

    size_t writesWhenFirstFull = 0;
    for (int request = 0; request < 20 && !server->ended(); ++request) {
        ASSERT_TRUE(server->waitUntilFullOrEnded()) << "the reader stopped filling the queue";
        if (writesWhenFirstFull == 0)
            writesWhenFirstFull = server->writes().size();
        server->play(2 * kSecond);
    }
    ASSERT_TRUE(server->ended());

    std::vector<int16_t> expected(size_t(firstSectors + lastSectors) * kSamplesPerSector);
    trackSamples(1, 0, expected.data(), firstSectors * kFramesPerSector);
    trackSamples(3, 0, expected.data() + size_t(firstSectors) * kSamplesPerSector, lastSectors * kFramesPerSector);
    const std::vector<int16_t> heard = server->samples();
    ASSERT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(heard == expected) << "the queued audio differs from the disc's";

    const std::vector<long> writes = server->writes();
    ASSERT_GE(writes.size(), writesWhenFirstFull + 2);
    EXPECT_LE(writes.front(), kSecond / 2) << "the first sound waits for a large read";
    // Once the queue was full, each request of two seconds is answered with a single write
    // (the last one ends the disc).
    for (size_t i = writesWhenFirstFull; i + 1 < writes.size(); ++i)
        EXPECT_EQ(writes[i], 2 * kSecond) << "write " << i;
    device->close();
}

} // namespace
