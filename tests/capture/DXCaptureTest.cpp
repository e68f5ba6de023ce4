// Capture through librovaxwrapper.so from a private PulseAudio daemon: a tone played into its
// null sink is recorded from the sink's monitor. A writer that stalls is tried on the wave-in
// source's server device too.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <ostream>
#include <thread>

#include "audio/ACS_Audio.h"
#include "audio/ACS_DXAudio.h"
#include "audio/ACS_Misc.h"
#include "audio/ACS_Vorbis.h"
#include "audio/CaptureLossNotice.h"
#include "audio/ACS_Wave.h"
#include "audio/RovaxWrapperLibrary.h"
#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"
#include "support/PulseFixture.h"

using namespace rova;
using namespace rova::test;

namespace {

class DXCapture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pulse.Started()) << pulse.Log();
        source = new TDXAudioIn(&owner);
        sink = new TWaveOut(&owner);
        sink->SetInput(source);
        sink->SetFileName(output.File("take.wav"));
    }

    void UseStereo44100() { UseStereo44100(*source); }
    static void UseStereo44100(TACSCaptureInput& input) {
        input.SetInBitsPerSample(16);
        input.SetInChannels(2);
        input.SetInSampleRate(44100);
    }

    int MonitorDevice() const {
        for (int i = 0; i < source->DeviceCount(); ++i)
            if (source->DeviceName(i) == PulseFixture::kMonitorDescription) return i;
        ADD_FAILURE() << "no device named " << PulseFixture::kMonitorDescription;
        return 0;
    }

    PulseFixture pulse;
    TempDir output;
    TComponent owner;
    TDXAudioIn* source = nullptr;
    TWaveOut* sink = nullptr;
};

}  // namespace

TEST_F(DXCapture, ListsTheDefaultInputAndTheServersSources) {
    ASSERT_GE(source->DeviceCount(), 2);
    EXPECT_EQ(source->DeviceName(0), "Primärer Soundaufnahmetreiber");
    EXPECT_GT(MonitorDevice(), 0);
    EXPECT_EQ(source->DeviceName(source->DeviceCount()), "");
    EXPECT_EQ(source->DeviceName(-1), "");
}

TEST_F(DXCapture, MonitorRecordingCarriesThePlayedTone) {
    ASSERT_TRUE(HaveTool("sox"));
    const std::string tone = output.File("tone.wav");
    ASSERT_TRUE(SynthesizeSound(tone, 4, {"sine", "880", "vol", "0.5"}));
    UseStereo44100();
    source->SetDeviceNumber(MonitorDevice());
    source->SetRecTime(2);
    // The tone outlasts the recording, so a slow player start leaves only silence in front.
    auto player = pulse.Play(tone);
    sink->Run();
    ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 15000));
    EXPECT_EQ(player->Wait(10000), 0);
    EXPECT_EQ(ProbeStream(sink->FileName()), "pcm_s16le,44100,2");
    const std::string pcm = DecodeToPcm(sink->FileName());
    EXPECT_GE(pcm.size(), 176400u * 2);
    EXPECT_NEAR(ToneFrequency(pcm, 44100), 880.0, 880.0 * 0.02);
}

namespace {

enum class CaptureKind { DirectSound, WaveIn };

void PrintTo(CaptureKind kind, std::ostream* out) {
    *out << (kind == CaptureKind::DirectSound ? "DirectSound" : "WaveIn");
}

class StallingWriter : public DXCapture, public testing::WithParamInterface<CaptureKind> {
protected:
    // The source of the kind under test, recording the monitor for `seconds`.
    TACSCaptureInput* SourceOfKind(int seconds) {
        if (GetParam() == CaptureKind::DirectSound) {
            UseStereo44100();
            source->SetDeviceNumber(MonitorDevice());
            source->SetRecTime(seconds);
            return source;
        }
        auto* waveIn = new TAudioIn(&owner);
        UseStereo44100(*waveIn);
        waveIn->SetBaseChannel(WaveInDeviceNumber("Standard (PulseAudio)"));
        waveIn->SetRecTime(seconds);
        return waveIn;
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EitherCaptureKind, StallingWriter,
                         testing::Values(CaptureKind::DirectSound, CaptureKind::WaveIn),
                         [](const testing::TestParamInfo<CaptureKind>& kind) {
                             return testing::PrintToString(kind.param);
                         });

// The file is a pipe that holds a page at most and that the test stops reading until the tone
// has played: the sink's writes block, capture goes on, and afterwards the recording holds all of
// the tone.
TEST_P(StallingWriter, LosesNothingOverSeconds) {
    ASSERT_TRUE(HaveTool("sox"));
    constexpr int kToneSeconds = 4;
    const std::string tone = output.File("tone.wav");
    ASSERT_TRUE(SynthesizeSound(tone, kToneSeconds, {"sine", "880", "vol", "0.5"}));
    NarrowPipe pipe(output.File("take.ogg"));
    ASSERT_TRUE(pipe.Ready());
    TACSCaptureInput* capture = SourceOfKind(8);  // the tone starts within the first seconds
    auto* vorbis = new TVorbisOut(&owner);
    vorbis->SetInput(capture);
    vorbis->SetFileName(pipe.Path());
    vorbis->Run();
    ASSERT_NE(vorbis->Status(), ssIdle);
    // The sink holds the pipe open from here on: the end of the data is its end of the run.
    std::promise<ChildProcess*> started;
    std::string encoded;
    std::thread reader([&, playerStarted = started.get_future()]() mutable {
        // The stall: nothing is read while the tone plays.
        if (ChildProcess* player = playerStarted.get()) player->Wait(30000);
        pipe.ReadToEnd(encoded);
    });
    const bool capturing = PumpUntil([&] { return capture->Position() > 0; }, 15000);
    std::unique_ptr<ChildProcess> player;
    if (capturing) player = pulse.Play(tone);
    started.set_value(player.get());
    const bool ended = PumpUntilNotified([&] { return vorbis->Status() == ssIdle; }, 60000);
    if (!ended) vorbis->Stop();
    reader.join();
    ASSERT_TRUE(capturing);
    ASSERT_TRUE(ended);
    EXPECT_EQ(player->Wait(10000), 0);
    EXPECT_EQ(capture->LostBytes(), 0);
    EXPECT_EQ(CaptureLossNotice(capture), "");
    const std::string copy = output.File("copy.ogg");
    WriteFileBytes(copy, encoded);
    // A stall that lost audio loses seconds of it; about a tenth the server may leave out as
    // the player's stream joins a source already recording, which a loaded machine makes likelier.
    EXPECT_NEAR(LoudSeconds(DecodeToPcm(copy), 44100), kToneSeconds, 0.3);
}

TEST_F(DXCapture, RecTimeTurnsIntoBytesWithTheFormatInForce) {
    source->SetRecTime(60);  // still 8000 Hz, 8 bit, mono
    EXPECT_EQ(source->BytesToRead(), 480000);
    UseStereo44100();
    source->SetDeviceNumber(MonitorDevice());
    source->OpenInput();
    EXPECT_EQ(source->BytesToRead(), 10584000);
    EXPECT_EQ(source->Size(), 10584000);
    EXPECT_EQ(source->GetTotalTime(), 60);
    source->CloseInput();
    source->SetRecTime(86399);  // 23:59:59, past 2^32 bytes
    EXPECT_EQ(source->BytesToRead(), 15240783600);
    EXPECT_EQ(source->GetTotalTime(), 86399);
    for (int seconds : {0, -5}) {
        source->SetRecTime(seconds);
        EXPECT_EQ(source->BytesToRead(), -1) << seconds;
    }
}

TEST_F(DXCapture, AFreshComponentEndsItsFirstRunAtOnce) {
    UseStereo44100();
    EXPECT_EQ(source->BytesToRead(), 0);
    EXPECT_EQ(RunUntilIdle(*sink), "");
    EXPECT_EQ(DecodeToPcm(sink->FileName()).size(), 0u);
}

TEST_F(DXCapture, LowDataRatesStillDeliverUntilTheLimit) {
    source->SetDeviceNumber(MonitorDevice());
    source->SetRecTime(1);  // 8000 bytes a second: less than a kilobyte per pause
    EXPECT_EQ(RunUntilIdle(*sink), "");
    EXPECT_GE(source->Position(), 8000);
    EXPECT_EQ(ProbeStream(sink->FileName()), "pcm_u8,8000,1");
}

TEST_F(DXCapture, MisuseRaisesTheSourceErrors) {
    UseStereo44100();
    char bytes[4];
    EXPECT_EQ(ErrorOf([&] { source->ReadData(bytes, 4); }), "The Stream is not opened");
    source->SetDeviceNumber(source->DeviceCount());
    EXPECT_EQ(ErrorOf([&] { source->OpenInput(); }), "Invalid device number");
    EXPECT_FALSE(source->Busy());
    source->SetDeviceNumber(0);
    source->OpenInput();
    EXPECT_EQ(ErrorOf([&] { source->OpenInput(); }), "The component is busy");
    source->CloseInput();
    EXPECT_FALSE(source->Busy());
}

TEST_F(DXCapture, TheWrapperExportsEveryFunctionAndRefusesPlayback) {
    const RovaxWrapperFunctions& dsw = RovaxWrapperLibrary::Functions();
    const void* entries[] = {
        reinterpret_cast<const void*>(dsw.DSW_Init),
        reinterpret_cast<const void*>(dsw.DSW_Term),
        reinterpret_cast<const void*>(dsw.DSW_InitOutputDevice),
        reinterpret_cast<const void*>(dsw.DSW_InitOutputBuffer),
        reinterpret_cast<const void*>(dsw.DSW_StartOutput),
        reinterpret_cast<const void*>(dsw.DSW_StopOutput),
        reinterpret_cast<const void*>(dsw.DSW_RestartOutput),
        reinterpret_cast<const void*>(dsw.DSW_GetOutputStatus),
        reinterpret_cast<const void*>(dsw.DSW_WriteBlock),
        reinterpret_cast<const void*>(dsw.DSW_ZeroEmptySpace),
        reinterpret_cast<const void*>(dsw.DSW_QueryOutputSpace),
        reinterpret_cast<const void*>(dsw.DSW_Enumerate),
        reinterpret_cast<const void*>(dsw.DSW_InitInputDevice),
        reinterpret_cast<const void*>(dsw.DSW_InitInputBuffer),
        reinterpret_cast<const void*>(dsw.DSW_StartInput),
        reinterpret_cast<const void*>(dsw.DSW_StopInput),
        reinterpret_cast<const void*>(dsw.DSW_ReadBlock),
        reinterpret_cast<const void*>(dsw.DSW_QueryInputFilled),
    };
    for (const void* entry : entries) EXPECT_NE(entry, nullptr);
    DSW_Context context{};
    ASSERT_EQ(dsw.DSW_Init(&context), 0);
    EXPECT_EQ(dsw.DSW_InitOutputDevice(&context, nullptr), DSW_ERR_NOT_SUPPORTED);
    int32_t space = -1;
    EXPECT_EQ(dsw.DSW_QueryOutputSpace(&context, &space), DSW_ERR_NOT_SUPPORTED);
    EXPECT_EQ(space, 0);
    // Capture calls before a device is open fail instead of touching nothing.
    int32_t filled = -1;
    EXPECT_EQ(dsw.DSW_QueryInputFilled(&context, &filled), DSW_ERR_NOT_OPEN);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(dsw.DSW_Term(&context), 0);
}

TEST_F(DXCapture, TheDeviceListHoldsAtMostSixteen) {
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(
            RunCommand({"pactl", "load-module", "module-null-sink", "sink_name=extra" + std::to_string(i)})
                .exitCode,
            0);
    TDXAudioIn crowded(&owner);
    EXPECT_EQ(crowded.DeviceCount(), DSW_MAX_DEVICES);
    EXPECT_FALSE(crowded.DeviceName(DSW_MAX_DEVICES - 1).empty());
    EXPECT_EQ(crowded.DeviceName(DSW_MAX_DEVICES), "");
}

TEST_F(DXCapture, AServerThatGoesAwayFailsTheRunInsteadOfHanging) {
    UseStereo44100();
    source->SetDeviceNumber(MonitorDevice());
    source->SetRecTime(-1);
    TNULLOut meter(&owner);
    meter.SetInput(source);
    meter.Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() > 0; }, 10000));
    pulse.Stop();
    std::string failure;
    meter.OnThreadException = [&](TComponent*, const std::exception& e) {
        RunOnMainThread([&] { failure = e.what(); });
    };
    ASSERT_TRUE(PumpUntilNotified([&] { return meter.Status() == ssIdle && !failure.empty(); }, 15000));
    EXPECT_NE(failure.find("liefert keine Daten"), std::string::npos) << failure;
    EXPECT_FALSE(source->Busy());
}
