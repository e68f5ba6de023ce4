// Wave-in capture through real ALSA: file-backed capture PCMs replay a fixture whose frames
// never repeat, so a lost, doubled or shifted buffer shows in the recorded file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>

#include "audio/ACS_Audio.h"
#include "audio/ACS_Wave.h"
#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"
#include "platform/WaveIn.h"
#include "support/AlsaFixture.h"

using namespace rova;
using namespace rova::test;
namespace fs = std::filesystem;

namespace {

constexpr int kBuffer = TAudioIn::kCaptureBufferSize;
constexpr const char* kBrokenName = "Rova Missing Card";
constexpr const char* kVanishingName = "Rova Unplugged";
constexpr const char* kSpeakersName = "Rova Speakers";

class WaveInCapture : public CountingCaptureTest {
protected:
    void SetUp() override {
        WriteFileBytes(fixtureFolder.File("vanishing.raw"), fixture);
        SetUpCapture({{"rova_broken", kBrokenName, ""},
                      {"rova_vanishing", kVanishingName, fixtureFolder.File("vanishing.raw")}},
                     {{"rova_speakers", kSpeakersName}});
        sink->SetFileName(output.File("take.wav"));
    }

    // The recorded PCM, decoded by ffmpeg; must be the fixture's start.
    std::string RecordedPcm() {
        EXPECT_EQ(ProbeStream(sink->FileName()), "pcm_s16le,44100,2");
        return DecodeToPcm(sink->FileName());
    }

    // The device is not paced: a run without a limit may read past the fixture's end before
    // Stop lands, so only the part the fixture covers is compared.
    void ExpectFixturePrefix(const std::string& pcm) {
        const size_t covered = std::min(pcm.size(), fixture.size());
        EXPECT_TRUE(pcm.compare(0, covered, fixture, 0, covered) == 0)
            << "recording differs from the fixture";
    }

    // How far the capture device has read the fixture: the file PCM reads exactly what it captures.
    int64_t FixtureBytesCaptured() const {
        const fs::path fixturePath = fs::weakly_canonical(fixtureFolder.File("counting.raw"));
        int64_t captured = 0;
        std::error_code error;
        for (const auto& descriptor : fs::directory_iterator("/proc/self/fd", error)) {
            if (fs::read_symlink(descriptor.path(), error) != fixturePath) continue;
            std::ifstream info("/proc/self/fdinfo/" + descriptor.path().filename().string());
            std::string field;
            int64_t offset = 0;
            if (info >> field >> offset && field == "pos:") captured = std::max(captured, offset);
        }
        return captured;
    }
};

}  // namespace

TEST_F(WaveInCapture, ListsOnlyDevicesThatCanCapture) {
    const std::vector<std::string> names = WaveInDeviceNames();
    const auto listed = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(listed(kCountingName));
    EXPECT_TRUE(listed(kVanishingName));
    EXPECT_FALSE(listed(kBrokenName)) << "a device that does not open";
    EXPECT_FALSE(listed(kSpeakersName)) << "a device that only plays";
    // The system's converters of its default device are no devices of their own.
    EXPECT_FALSE(listed("Rate Converter Plugin Using Libav/FFmpeg Library"));
    EXPECT_FALSE(listed("Plugin for channel upmix (4,6,8)"));
    const WaveDeviceCounts counts = CountWaveDevices();
    EXPECT_EQ(counts.waveIn, WaveInDeviceCount());
    EXPECT_EQ(counts.waveIn, static_cast<int>(names.size()));
    EXPECT_GE(counts.waveOut, 2);
    std::string name;
    EXPECT_FALSE(WaveInDeviceName(WaveInDeviceCount(), name));
}

TEST_F(WaveInCapture, AHeldListStaysAsFirstListedUntilTheLastHoldEnds) {
    const auto listed = [](const std::string& name) {
        const std::vector<std::string> names = WaveInDeviceNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    auto outer = std::make_unique<WaveDeviceListHold>();
    auto inner = std::make_unique<WaveDeviceListHold>();
    ASSERT_TRUE(listed(kVanishingName));
    const int held = WaveInDeviceCount();
    fs::remove(fixtureFolder.File("vanishing.raw"));
    EXPECT_TRUE(listed(kVanishingName));
    inner.reset();
    EXPECT_TRUE(listed(kVanishingName)) << "an outer hold is still in force";
    EXPECT_EQ(CountWaveDevices().waveIn, held);
    outer.reset();
    EXPECT_FALSE(listed(kVanishingName)) << "without a hold every listing asks ALSA afresh";
    EXPECT_EQ(WaveInDeviceCount(), held - 1);
}

TEST_F(WaveInCapture, LimitEndsTheRunAfterTheBufferThatReachesIt) {
    source->SetRecTime(1);  // 176400 bytes: the 11th buffer of 16384 reaches it
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    ASSERT_EQ(RunUntilIdle(*sink), "");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(source->Size(), 176400);
    const std::string pcm = RecordedPcm();
    EXPECT_EQ(pcm.size(), 11u * kBuffer);
    ExpectFixturePrefix(pcm);
    EXPECT_FALSE(source->Busy());
}

TEST_F(WaveInCapture, RecTimeZeroWritesNothing) {
    source->SetRecTime(0);
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    ASSERT_EQ(RunUntilIdle(*sink), "");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(RecordedPcm().size(), 0u);
}

TEST_F(WaveInCapture, WithoutLimitOnlyStopEnds) {
    source->SetRecTime(-1);
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    sink->Run();
    EXPECT_EQ(source->Size(), -176400);
    ASSERT_TRUE(PumpUntil([&] { return source->Position() >= 8 * kBuffer; }, 10000));
    EXPECT_EQ(sink->Status(), ssRunning);
    sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle && done == 1; }, 10000));
    const std::string pcm = RecordedPcm();
    EXPECT_GE(pcm.size(), 8u * kBuffer);
    EXPECT_EQ(pcm.size() % kBuffer, 0u);
    ExpectFixturePrefix(pcm);
}

TEST_F(WaveInCapture, PauseAndResumeKeepTheQueuedBuffersInOrder) {
    source->SetRecTime(-1);
    // Paused from a progress call, the worker reads the one chunk it is about to read (a whole
    // capture buffer) and rests after it.
    int64_t pausedAt = -1;
    sink->OnProgress = [&](TComponent*) {
        if (pausedAt < 0 && source->Position() >= 3 * kBuffer) {
            pausedAt = source->Position() + kBuffer;
            sink->Pause();
        }
    };
    sink->Run();
    ASSERT_TRUE(PumpUntil([&] { return pausedAt >= 0 && source->Position() >= pausedAt; }, 10000));
    // Meanwhile the device fills the three buffers still queued at it.
    ASSERT_TRUE(PumpUntil([&] { return FixtureBytesCaptured() >= pausedAt + 3 * kBuffer; }, 10000));
    EXPECT_EQ(sink->Status(), ssPaused);
    EXPECT_EQ(source->Position(), pausedAt);
    sink->Resume();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() >= pausedAt + 6 * kBuffer; }, 10000));
    sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 10000));
    const std::string pcm = RecordedPcm();
    EXPECT_GE(pcm.size(), static_cast<size_t>(pausedAt) + 6 * kBuffer);
    ExpectFixturePrefix(pcm);
}

TEST_F(WaveInCapture, SmallReadsSplitEachCaptureBuffer) {
    source->SetRecTime(-1);
    source->OpenInput();
    std::string read;
    std::vector<int> counts;
    char chunk[1000];
    for (int i = 0; i < 18; ++i) {
        const int n = source->ReadData(chunk, sizeof chunk);
        counts.push_back(n);
        read.append(chunk, static_cast<size_t>(n));
    }
    source->CloseInput();
    std::vector<int> expected(16, 1000);
    expected.push_back(384);
    expected.push_back(1000);
    EXPECT_EQ(counts, expected);
    ExpectFixturePrefix(read);
}

TEST_F(WaveInCapture, ALongLimitStaysALimit) {
    for (const auto& [seconds, rate, bytes] : std::vector<std::tuple<int, int, int64_t>>{
             {13000, 44100, 2293200000}, {6 * 3600, 44100, 3810240000}, {86399, 48000, 16588608000}}) {
        source->SetInSampleRate(rate);
        source->SetRecTime(seconds);
        source->OpenInput();
        EXPECT_EQ(source->Size(), bytes) << seconds;
        char chunk[kBuffer];
        EXPECT_EQ(source->ReadData(chunk, kBuffer), kBuffer) << "ended at once: " << seconds;
        source->CloseInput();
    }
}

TEST_F(WaveInCapture, MisuseRaisesTheSourceErrors) {
    const int count = WaveInDeviceCount();
    char bytes[4];
    struct Case {
        bool open;
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {false, [&] { source->SetBaseChannel(count); },
         "Channel " + std::to_string(count) + " is not available"},
        {false, [&] { source->ReadData(bytes, 4); }, "The Stream is not opened"},
        {true, [&] { source->OpenInput(); }, "The component is busy"},
        {true, [&] { source->SetBaseChannel(0); }, "Component is buisy"},
    };
    for (const auto& c : cases) {
        if (c.open) source->OpenInput();
        EXPECT_EQ(ErrorOf(c.call), c.expected);
        if (c.open) source->CloseInput();
    }
}

TEST_F(WaveInCapture, ADeviceThatWentAwayAfterItWasChosenFailsTheRun) {
    source->SetBaseChannel(WaveInDeviceNumber(kVanishingName));
    std::filesystem::remove(fixtureFolder.File("vanishing.raw"));
    source->SetRecTime(-1);
    int done = 0;
    sink->OnDone = [&](TComponent*) { ++done; };
    const std::string failure = RunUntilIdle(*sink, 5000);
    EXPECT_NE(failure.find("Das Aufnahmegerät"), std::string::npos) << failure;
    EXPECT_NE(failure.find("lässt sich nicht öffnen"), std::string::npos) << failure;
    EXPECT_EQ(done, 0);
    EXPECT_EQ(sink->Status(), ssIdle);
    EXPECT_FALSE(source->Busy());
    EXPECT_FALSE(std::filesystem::exists(sink->FileName())) << "an empty file was left behind";
}
