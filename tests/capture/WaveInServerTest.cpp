// Wave-in capture from the sound server's device (ALSA's PulseAudio plugin as the default PCM)
// against a private PulseAudio daemon: a tone played into its null sink is recorded from the
// sink's monitor, by a recording client of the server's own rather than through the plugin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "audio/ACS_Audio.h"
#include "audio/ACS_Misc.h"
#include "audio/ACS_Wave.h"
#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"
#include "support/PulseFixture.h"

using namespace rova;
using namespace rova::test;

namespace {

constexpr const char* kSoundServerDevice = "Standard (PulseAudio)";
constexpr int kBuffer = TAudioIn::kCaptureBufferSize;

// The largest magnitude of 16-bit PCM.
int PeakOf(const std::string& pcm) {
    int peak = 0;
    for (size_t at = 0; at + 2 <= pcm.size(); at += 2) {
        int16_t sample = 0;
        std::memcpy(&sample, pcm.data() + at, 2);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

class WaveInServer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pulse.Started()) << pulse.Log();
        source = new TAudioIn(&owner);
        source->SetInBitsPerSample(16);
        source->SetInChannels(2);
        source->SetInSampleRate(44100);
        source->SetBaseChannel(WaveInDeviceNumber(kSoundServerDevice));
        sink = new TWaveOut(&owner);
        sink->SetInput(source);
        sink->SetFileName(output.File("take.wav"));
        sink->OnThreadException = [this](TComponent*, const std::exception& e) {
            RunOnMainThread([&] { failure = e.what(); });
        };
    }

    // The server's recording clients as `pactl list source-outputs` describes them.
    static std::string RecordingClients() { return RunCommand({"pactl", "list", "source-outputs"}).out; }

    PulseFixture pulse;
    TempDir output;
    TComponent owner;
    TAudioIn* source = nullptr;
    TWaveOut* sink = nullptr;
    std::string failure;
};

}  // namespace

TEST_F(WaveInServer, RecordsThePlayedToneAsTheServersOwnClient) {
    ASSERT_TRUE(HaveTool("sox"));
    const std::string tone = output.File("tone.wav");
    ASSERT_TRUE(SynthesizeSound(tone, 6, {"sine", "880", "vol", "0.5"}));
    // The tone outlasts the recording, so a slow player start leaves only silence in front.
    auto player = pulse.Play(tone);
    source->SetRecTime(2);
    sink->Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() > 0 || sink->Status() == ssIdle; }, 15000));
    const std::string clients = RecordingClients();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 15000));
    EXPECT_EQ(failure, "");
    EXPECT_NE(clients.find("application.name = \"Rova Recorder\""), std::string::npos) << clients;
    EXPECT_EQ(clients.find("ALSA"), std::string::npos) << "recorded through ALSA's plugin:\n" << clients;
    EXPECT_EQ(RecordingClients(), "") << "the stream outlived the run";

    EXPECT_EQ(ProbeStream(sink->FileName()), "pcm_s16le,44100,2");
    const std::string pcm = DecodeToPcm(sink->FileName());
    // The run ends after the buffer that reaches the limit.
    EXPECT_EQ(pcm.size(), (176400u * 2 + kBuffer - 1) / kBuffer * kBuffer);
    EXPECT_NEAR(ToneFrequency(pcm, 44100), 880.0, 880.0 * 0.02);
    EXPECT_NEAR(PeakOf(pcm), 0.5 * 32767, 0.05 * 32767) << "the level differs from what was played";
}

TEST_F(WaveInServer, StopEndsARunWithoutLimitInWholeBuffers) {
    source->SetRecTime(-1);
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    sink->Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() >= 4 * kBuffer; }, 15000));
    sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle && done == 1; }, 10000));
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(source->Busy());
    const std::string pcm = DecodeToPcm(sink->FileName());
    EXPECT_GE(pcm.size(), 4u * kBuffer);
    EXPECT_EQ(pcm.size() % kBuffer, 0u);
    EXPECT_EQ(RecordingClients(), "") << "the stream outlived the run";
}

TEST_F(WaveInServer, AServerThatGoesAwayFailsTheRunInGermanInsteadOfHanging) {
    source->SetRecTime(-1);
    // The meter's run reports a failed read; a file sink would end its file as at the end of the data.
    TNULLOut meter(&owner);
    meter.SetInput(source);
    meter.OnThreadException = sink->OnThreadException;
    meter.Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() > 0; }, 15000));
    pulse.Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return meter.Status() == ssIdle && !failure.empty(); }, 15000));
    EXPECT_NE(failure.find("Das Aufnahmegerät"), std::string::npos) << failure;
    EXPECT_NE(failure.find("liefert keine Daten mehr"), std::string::npos) << failure;
    EXPECT_FALSE(source->Busy());
}
