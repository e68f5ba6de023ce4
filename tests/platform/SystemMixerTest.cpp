// The system's wave volume through ALSA's default mixer, which here is a private PulseAudio's sink.
#include <gtest/gtest.h>

#include <memory>

#include "platform/MainThread.h"
#include "platform/SystemMixer.h"
#include "support/PulseFixture.h"

using namespace rova;
using namespace rova::test;

namespace {

constexpr int kWaitMs = 20000;

void SetSinkVolumeOutside(const char* percent) {
    const CommandResult set = RunCommand({"pactl", "set-sink-volume", PulseFixture::kSink, percent});
    ASSERT_EQ(set.exitCode, 0) << set.err;
}

bool VolumeBecomes(int expected) {
    return PumpUntil([expected] { return WaveVolume() == expected; }, kWaitMs);
}

}  // namespace

TEST(SystemMixer, FollowsChangesMadeOutsideAndASoundServerStartedAnew) {
    auto pulse = std::make_unique<PulseFixture>();
    ASSERT_TRUE(pulse->Started()) << pulse->Log();
    EXPECT_TRUE(VolumeBecomes(255)) << WaveVolume();

    SetSinkVolumeOutside("40%");
    EXPECT_TRUE(VolumeBecomes(102)) << WaveVolume();

    SetWaveVolume(51, 50);
    const CommandResult get = RunCommand({"pactl", "get-sink-volume", PulseFixture::kSink});
    EXPECT_NE(get.out.find("20%"), std::string::npos) << get.out;

    // The server the mixer talked to ends; the next one is found.
    pulse.reset();
    pulse = std::make_unique<PulseFixture>();
    ASSERT_TRUE(pulse->Started()) << pulse->Log();
    SetSinkVolumeOutside("40%");
    EXPECT_TRUE(VolumeBecomes(102)) << WaveVolume();
}
