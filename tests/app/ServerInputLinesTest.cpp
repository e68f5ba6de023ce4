// The Record page's input line and level on the default device when it records through a sound
// server (a private PulseAudio, whose null sink's monitor is the default source).
#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "platform/MainThread.h"
#include "support/PulseFixture.h"

namespace rova {
namespace {

// The sound server comes up before the window asks ALSA for devices.
struct SoundServerFirst {
    test::PulseFixture pulse;
};

class ServerInputWindow : public SoundServerFirst, public test::WindowTest {
protected:
    // The first channel's percentage in pactl's answer ("… 65536 / 100% / 0,00 dB, …").
    static int SourcePercent() {
        const std::string volume =
            test::RunCommand({"pactl", "get-source-volume", test::PulseFixture::kMonitor}).out;
        const size_t sign = volume.find('%');
        if (sign == std::string::npos) return -1;
        const size_t digits = volume.find_last_not_of("0123456789", sign - 1) + 1;
        return std::stoi(volume.substr(digits, sign - digits));
    }
    static void SetSourcePercent(const char* percent) {
        ASSERT_EQ(test::RunCommand({"pactl", "set-source-volume", test::PulseFixture::kMonitor, percent}).exitCode, 0);
    }
    void Start() {
        ASSERT_TRUE(pulse.Started()) << pulse.Log();
        form.FormCreate({});
        form.show();
    }
};

TEST_F(ServerInputWindow, TheSourceIsTheLineAndMasterItsVolume) {
    SetSourcePercent("30%");
    Start();
    ASSERT_GE(form.CDevices->count(), 1);
    EXPECT_EQ(form.CDevices->itemText(0), "Standard (PulseAudio)");
    EXPECT_EQ(form.CDevices->currentIndex(), 0);
    ASSERT_EQ(form.cbRecordSource->count(), 1);
    EXPECT_EQ(form.cbRecordSource->itemText(0), test::PulseFixture::kMonitorDescription);
    EXPECT_EQ(form.cbRecordSource->currentIndex(), 0);
    EXPECT_EQ(form.tbRecordVolume->value(), 30) << "the level read at start";

    form.tbRecordVolume->setValue(70);
    EXPECT_EQ(SourcePercent(), 70);
    // Choosing the line again reads the level back.
    SetSourcePercent("45%");
    form.cbRecordSource->setCurrentIndex(-1);
    form.cbRecordSource->setCurrentIndex(0);
    EXPECT_EQ(form.tbRecordVolume->value(), 45);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
}

TEST_F(ServerInputWindow, AutoMasterRaisesTheSourcesVolumeWhileTheInputIsQuiet) {
    SetSourcePercent("10%");
    Start();
    ASSERT_EQ(form.tbRecordVolume->value(), 10);
    form.cbAutoLevel->setChecked(true);
    // Nothing plays into the sink: the input stays quiet and every tick raises the level.
    ASSERT_TRUE(PumpUntil(
        [&] {
            form.Timer1Timer();
            return form.tbRecordVolume->value() >= 15;
        },
        20000));
    EXPECT_EQ(SourcePercent(), form.tbRecordVolume->value());
}

}  // namespace
}  // namespace rova
