// What the device's reader thread queues on the sound output: every sample of the audio tracks in
// order with the data tracks left out, a quick first piece after a start, and then one write per
// request of the server, each filling the room the server offers.
#include "cd_test_images.h"
#include "scripted_output.h"

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/cd_device_factory.h"
#include "platform/cd_toc.h"
#include "platform/null_audio_output.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"
#include "platform/thread_faults.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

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

// An output whose write fails with an exception, as a fault deep in the reader's work would.
class ThrowingOutput : public NullAudioOutput
{
public:
    using NullAudioOutput::NullAudioOutput;
    long write(const int16_t *, long, const std::atomic<bool> &) override
    {
        throw std::runtime_error("the output broke");
    }
};

struct RecordingSink : ThreadFaultSink
{
    std::mutex mutex;
    std::condition_variable called;
    QString component;
    CaughtException fault;
    std::thread::id thread;

    void threadFailed(const QString &name, const char *, const void *, const CaughtException &caught) override
    {
        std::lock_guard lock(mutex);
        component = name;
        fault = caught;
        thread = std::this_thread::get_id();
        called.notify_all();
    }
};

TEST(CdReader, ExceptionInTheReaderEndsOnlyThePlaybackAndReachesTheFaultSink)
{
    TestImages images;
    const QString cue = images.write(QStringLiteral("disc"), { audioTrack(1, 10 * 75) });
    RecordingSink sink;
    auto clock = std::make_shared<VirtualClock>();
    CdDeviceParts parts;
    parts.drives = [cue] { return CdDriveTable({}, { cue }); };
    parts.clock = clock;
    parts.output = std::make_unique<ThrowingOutput>(clock);
    parts.faults = &sink;
    std::unique_ptr<CdDevice> device = createCdDevice(std::move(parts));
    device->configure(QStringLiteral("D:"));
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->play());
    {
        std::unique_lock lock(sink.mutex);
        ASSERT_TRUE(sink.called.wait_for(lock, std::chrono::seconds(5), [&] { return !sink.component.isEmpty(); }));
    }
    EXPECT_EQ(sink.component, QStringLiteral("CD reader"));
    EXPECT_EQ(sink.fault.className, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(sink.fault.message, QStringLiteral("the output broke"));
    EXPECT_NE(sink.thread, std::this_thread::get_id());

    // The device sees the reader gone, ends the run and says so.
    for (int i = 0; i < 200 && device->mode() == CdMode::Playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device->mode(), CdMode::Stopped);
    EXPECT_FALSE(device->takeNotice().isEmpty());
    device->close();
}

} // namespace
