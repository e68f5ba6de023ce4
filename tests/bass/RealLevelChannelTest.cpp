// Our libbass.so on file-backed ALSA capture devices: device set-up by the program's device list
// and its error codes, input lines of a device without a mixer, and the level channel's peaks and
// data.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

#include "RealBassLibraries.h"
#include "capturedevices/CaptureDevices.h"
#include "platform/WaveIn.h"
#include "support/AlsaFixture.h"

namespace rova::test {
namespace {

constexpr int kFrames = 44100 * 3;  // longer than any test listens: the channel runs in real time

// 16-bit stereo; a 441 Hz sine reaches its amplitude exactly (100 samples a period).
std::string Tone(double leftAmplitude, double rightAmplitude) {
    std::string bytes;
    for (int i = 0; i < kFrames; ++i) {
        const double phase = std::sin(2 * std::numbers::pi * 441.0 * i / 44100.0);
        for (const double amplitude : {leftAmplitude, rightAmplitude}) {
            const auto sample = static_cast<int16_t>(std::lround(amplitude * phase));
            bytes.push_back(static_cast<char>(sample & 0xFF));
            bytes.push_back(static_cast<char>((sample >> 8) & 0xFF));
        }
    }
    return bytes;
}

class RealLevelChannelTest : public testing::Test {
protected:
    RealLevelChannelTest()
        : alsa({{"rova_full", "Vollaussteuerung", Fixture("full", Tone(32767, 32767))},
                {"rova_silence", "Stille", Fixture("silence", Tone(0, 0))},
                {"rova_left", "Nur links", Fixture("left", Tone(16384, 0))}}) {}
    ~RealLevelChannelTest() override {
        Entry<BASS_RecordFree_t>("BASS_RecordFree")();
        Entry<BASS_Free_t>("BASS_Free")();
    }

    std::string Fixture(const std::string& name, const std::string& bytes) {
        files.push_back(folder.File(name + ".raw"));
        WriteFileBytes(files.back(), bytes);
        return files.back();
    }
    static int DeviceNumber(const std::string& pcm) {
        const auto devices = capturedevices::ListCaptureDevices();
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].pcm == pcm) return static_cast<int>(i);
        ADD_FAILURE() << pcm << " is not in the device list";
        return -1;
    }
    template <typename F>
    F Entry(const char* name) {
        return bass.Entry<F>(name);
    }

    // Starts the level channel on `pcm`, waits until a quarter second of sound has come through
    // it and returns the level word.
    DWORD LevelOf(const std::string& pcm) { return LevelOfDevice(DeviceNumber(pcm)); }
    DWORD LevelOfDevice(int device) {
        EXPECT_TRUE(Entry<BASS_RecordInit_t>("BASS_RecordInit")(device));
        const size_t before = CollectedBytes();
        const HRECORD channel = Entry<BASS_RecordStart_t>("BASS_RecordStart")(44100, 0, Collect, this);
        EXPECT_NE(channel, 0u);
        {
            std::unique_lock lock(collectedMutex);
            EXPECT_TRUE(collectedGrew.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return collected.size() >= before + 44100; }));
        }
        const DWORD level = Entry<BASS_ChannelGetLevel_t>("BASS_ChannelGetLevel")(channel);
        EXPECT_TRUE(Entry<BASS_ChannelStop_t>("BASS_ChannelStop")(channel));
        return level;
    }

    static BOOL Collect(HRECORD, const void* buffer, DWORD length, void* user) {
        auto* self = static_cast<RealLevelChannelTest*>(user);
        {
            std::lock_guard lock(self->collectedMutex);
            self->collected.append(static_cast<const char*>(buffer), length);
        }
        self->collectedGrew.notify_all();
        return 1;
    }

    TempDir folder;
    std::vector<std::string> files;
    AlsaFixture alsa;
    RealBassLibraries bass;
    size_t CollectedBytes() {
        std::lock_guard lock(collectedMutex);
        return collected.size();
    }

    std::mutex collectedMutex;
    std::condition_variable collectedGrew;
    std::string collected;
};

TEST_F(RealLevelChannelTest, FullScaleSineGives128OnBothSides) {
    const DWORD level = LevelOf("rova_full");
    EXPECT_EQ(level & 0xFFFF, 128u);
    EXPECT_EQ(level >> 16, 128u);
}

TEST_F(RealLevelChannelTest, SilenceGivesZero) {
    EXPECT_EQ(LevelOf("rova_silence"), 0u);
}

TEST_F(RealLevelChannelTest, LeftOnlyToneShowsInTheLowWordOnly) {
    const DWORD level = LevelOf("rova_left");
    EXPECT_EQ(level & 0xFFFF, 64u);
    EXPECT_EQ(level >> 16, 0u);
}

TEST_F(RealLevelChannelTest, CallbackReceivesTheDevicesSamples) {
    LevelOf("rova_left");
    const std::string expected = ReadFileBytes(files[2]);
    std::lock_guard lock(collectedMutex);
    ASSERT_GE(collected.size(), 4096u);  // at least one block of 1024 frames
    ASSERT_LT(collected.size(), expected.size());
    EXPECT_EQ(collected, expected.substr(0, collected.size()));
}

// The window lists the devices once at its start; the library sets up the device of that list
// by its number, also when the system's devices have changed since.
TEST_F(RealLevelChannelTest, RecordInitTakesTheProgramsHeldList) {
    const WaveDeviceListHold startListing;
    const int full = DeviceNumber("rova_full");
    // The same PCMs in another order: a listing of the library's own would number them otherwise.
    const AlsaFixture reordered({{"rova_left", "Nur links", files[2]},
                                 {"rova_silence", "Stille", files[1]},
                                 {"rova_full", "Vollaussteuerung", files[0]}});
    const DWORD level = LevelOfDevice(full);
    EXPECT_EQ(level & 0xFFFF, 128u);
    EXPECT_EQ(level >> 16, 128u);
}

TEST_F(RealLevelChannelTest, DeviceWithoutMixerHasNoInputLines) {
    ASSERT_TRUE(Entry<BASS_RecordInit_t>("BASS_RecordInit")(DeviceNumber("rova_full")));
    EXPECT_EQ(Entry<BASS_RecordGetInputName_t>("BASS_RecordGetInputName")(0), nullptr);
    EXPECT_FALSE(Entry<BASS_RecordSetInput_t>("BASS_RecordSetInput")(0, BASS_INPUT_OFF));
}

TEST_F(RealLevelChannelTest, SetUpFailuresCarryTheirCodes) {
    const auto recordInit = Entry<BASS_RecordInit_t>("BASS_RecordInit");
    const auto init = Entry<BASS_Init_t>("BASS_Init");
    struct Case {
        const char* what;
        std::function<BOOL()> call;
        int code;
    };
    const Case cases[] = {
        {"device number past the list", [&] { return recordInit(1000); }, BASS_ERROR_DEVICE},
        {"first recording set-up", [&] { return recordInit(DeviceNumber("rova_full")); }, BASS_OK},
        {"second recording set-up", [&] { return recordInit(DeviceNumber("rova_full")); },
         BASS_ERROR_ALREADY},
        {"output device 2", [&] { return init(2, 44100, 0, nullptr, nullptr); }, BASS_ERROR_DEVICE},
        {"no output", [&] { return init(0, 44100, 0, nullptr, nullptr); }, BASS_OK},
        {"output again", [&] { return init(0, 44100, 0, nullptr, nullptr); }, BASS_ERROR_ALREADY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call() != 0, c.code == BASS_OK) << c.what;
        EXPECT_EQ(bass.Error(), c.code) << c.what;
    }
    EXPECT_EQ(Entry<BASS_GetVersion_t>("BASS_GetVersion")(), 2u);
}

TEST_F(RealLevelChannelTest, EntryPointsWeDoNotOfferAnswerNotAvailable) {
    using Anything = QWORD (*)(DWORD, DWORD, void*, DWORD);
    for (const char* name :
         {"BASS_SetConfig", "BASS_MusicLoad", "BASS_StreamCreateURL", "BASS_ChannelSetFX"}) {
        EXPECT_EQ(Entry<Anything>(name)(1, 2, nullptr, 3), 0u) << name;
        EXPECT_EQ(bass.Error(), BASS_ERROR_UNAVAILABLE) << name;
    }
    EXPECT_EQ(Entry<float (*)()>("BASS_GetCPU")(), -1.0f);
}

}  // namespace
}  // namespace rova::test
