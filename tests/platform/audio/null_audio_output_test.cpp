// The silent output keeps time like a sound card; a full buffer makes the writer wait for a good
// part of a block to be played, never for single frames (which would keep the reader spinning).
#include <gtest/gtest.h>

#include "platform/null_audio_output.h"

namespace {

// A clock that stands still and remembers what its waiters waited for.
class StillClock : public Clock
{
public:
    int64_t nowUs() const override { return now; }
    void waitUntil(int64_t deadlineUs, std::chrono::milliseconds, const std::atomic<bool> &) override
    {
        deadlines.push_back(deadlineUs);
    }
    void wakeWaiters() override { }

    int64_t now = 5'000'000;
    std::vector<int64_t> deadlines;
};

} // namespace

TEST(NullAudioOutput, AFullBufferWaitsForAQuarterOfItToPlay)
{
    auto clock = std::make_shared<StillClock>();
    NullAudioOutput output(clock);
    output.start();
    std::vector<int16_t> block(2 * 5880);
    const std::atomic<bool> cancel { false };

    long taken = 0;
    while (const long n = output.write(block.data(), 5880, cancel))
        taken += n;
    EXPECT_EQ(taken, NullAudioOutput::kBufferFrames);
    ASSERT_EQ(clock->deadlines.size(), 1u);
    const int64_t quarterUs = NullAudioOutput::kBufferFrames / 4 * 1'000'000 / kCdSampleRate;
    EXPECT_GE(clock->deadlines[0] - clock->now, quarterUs);

    // Once that time has come there is room for that much at once.
    clock->now = clock->deadlines[0];
    EXPECT_GE(output.write(block.data(), 5880, cancel), NullAudioOutput::kBufferFrames / 4);
    EXPECT_EQ(output.playedFrames(), (clock->now - 5'000'000) * kCdSampleRate / 1'000'000);
}
