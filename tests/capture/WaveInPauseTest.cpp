// Wave-in capture from a device that buffers its input in a sound server (the ALSA pulse plugin
// against a private PulseAudio daemon): what arrives while the sink is paused must not come in
// later as a backlog.
#include <gtest/gtest.h>

#include <chrono>

#include "audio/ACS_Audio.h"
#include "audio/ACS_Wave.h"
#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"
#include "support/PulseFixture.h"

using namespace rova;
using namespace rova::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kSoundServerDevice = "Standard (PulseAudio)";
constexpr int64_t kBytesPerSecond = 44100 * 4;

}  // namespace

TEST(WaveInPause, InputWhilePausedIsDroppedEvenWhereTheServerKeepsIt) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    TempDir output;
    TComponent owner;
    auto* source = new TAudioIn(&owner);
    source->SetInBitsPerSample(16);
    source->SetInChannels(2);
    source->SetInSampleRate(44100);
    source->SetRecTime(-1);
    source->SetBaseChannel(WaveInDeviceNumber(kSoundServerDevice));
    auto* sink = new TWaveOut(&owner);
    sink->SetInput(source);
    sink->SetFileName(output.File("take.wav"));

    sink->Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() >= kBytesPerSecond; }, 20000));
    sink->Pause();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssPaused; }, 10000));
    // The pause itself is what is tested: the server would keep these seconds for the device.
    PumpEventsFor(4000);
    const int64_t resumedPosition = source->Position();
    sink->Resume();
    const auto resumedAt = Clock::now();
    // Two seconds of input after Resume: only the buffers filled right after the pause began are
    // old; the rest comes at the pace it is captured.
    ASSERT_TRUE(PumpUntil([&] { return source->Position() >= resumedPosition + 2 * kBytesPerSecond; }, 20000));
    const auto took = Clock::now() - resumedAt;
    sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 10000));
    EXPECT_GE(took, 1200ms) << "two seconds of input came "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                            << " ms after Resume";
}
