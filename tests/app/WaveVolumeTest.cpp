// The Volume slider while a recording runs: it follows the system's wave volume, also when that
// is changed by another program.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "platform/MainThread.h"
#include "support/PulseFixture.h"

namespace rova {
namespace {

constexpr int kWaitMs = 30000;

// ALSA's default device is PulseAudio only when a server runs as ALSA first reads its settings.
struct SoundServer {
    test::PulseFixture pulse;
};

class WaveVolumeWhileRecording : public SoundServer, public test::StartedWindowTest {};

TEST_F(WaveVolumeWhileRecording, SliderFollowsChangesMadeOutside) {
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    const test::TempDir target;
    form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/"));
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnStopRecord->isEnabled(); }, kWaitMs));

    const struct {
        const char* percent;
        int slider;
    } changes[] = {{"40%", 102}, {"20%", 51}};
    for (const auto& change : changes) {
        const test::CommandResult set =
            test::RunCommand({"pactl", "set-sink-volume", test::PulseFixture::kSink, change.percent});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        EXPECT_TRUE(PumpUntilNotified([&] { return form.tbWaveVolume->value() == change.slider; }, kWaitMs))
            << change.percent << ": " << form.tbWaveVolume->value();
    }
    EXPECT_TRUE(form.btnStopRecord->isEnabled()) << "the recording went on meanwhile";

    form.btnStopRecord->click();
    EXPECT_TRUE(PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, kWaitMs));
}

}  // namespace
}  // namespace rova
