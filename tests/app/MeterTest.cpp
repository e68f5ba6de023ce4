// The level display: meters, tray gauge, automatic input level, file size and the volume sliders,
// with the level word scripted through the BASS double.
#include <gtest/gtest.h>

#include "BassTestSupport.h"
#include "WindowFixture.h"
#include "app/MeterLevels.h"
#include "platform/MainThread.h"

namespace rova {
namespace {

TEST(MeterLevels, AutomaticLevelSteps) {
    const struct {
        int peak;
        int step;
    } cases[] = {{0, 1},    {20, 1},   {21, 0},   {99, 0},   {100, -1}, {106, -1},
                 {107, -2}, {118, -2}, {119, -3}, {128, -3}, {130, -3}, {131, 0}};
    for (const auto& c : cases) EXPECT_EQ(AutoLevelStep(c.peak), c.step) << c.peak;
}

TEST(MeterLevels, LevelWordAndFileSize) {
    const LevelWord level = SplitLevel(110u << 16 | 40u);
    EXPECT_EQ(level.left, 40);
    EXPECT_EQ(level.right, 110);
    EXPECT_EQ(level.peak, 110);
    EXPECT_EQ(FileSizeDigits(1200000), "1.200.000");
    EXPECT_EQ(FileSizeDigits(0), "0");
    EXPECT_EQ(FileSizeDigits(5000000000), "5.000.000.000");
}

class MeterTest : public test::WindowTest {
protected:
    MeterTest() {
        form.BassFolder = test::BinaryFolder() + "/bass_double";
        form.FormCreate({});
        form.show();
        script = std::make_unique<test::DoubleScript>(form.BassFolder);
        script->AddInput("Mikrofon", 57);
        form.cbRecordSource->addItem("Mikrofon");
        form.cbRecordSource->setCurrentIndex(0);
        form.tbRecordVolume->setValue(57);
        form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/"));
        form.rgFormat->SetItemIndex(2);
    }
    void Level(DWORD word) { script->Script("BASS_ChannelGetLevel", word); }

    test::TempDir target;
    std::unique_ptr<test::DoubleScript> script;
};

TEST_F(MeterTest, LevelsReachTheMetersAndTheAutomaticLevelFollowsThePeak) {
    Level(110u << 16 | 40u);
    form.cbAutoLevel->setChecked(true);
    EXPECT_FALSE(form.tbRecordVolume->isEnabled());
    EXPECT_FALSE(form.tbWaveVolume->isEnabled());
    form.Timer1Timer();
    EXPECT_EQ(form.LeftMeter->Position(), 40);
    EXPECT_EQ(form.rightMeter->Position(), 110);
    EXPECT_EQ(form.tbRecordVolume->value(), 55);
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").back(), "BASS_RecordSetInput 0 262199");  // 0x40037

    // A quiet input climbs one step a tick up to the slider's end.
    Level(20);
    form.tbRecordVolume->setValue(99);
    form.Timer1Timer();
    form.Timer1Timer();
    EXPECT_EQ(form.tbRecordVolume->value(), 100);

    form.cbAutoLevel->setChecked(false);
    EXPECT_TRUE(form.tbRecordVolume->isEnabled());
}

TEST_F(MeterTest, InTheTrayOnlyTheGaugeMoves) {
    form.LeftMeter->SetPosition(5);
    form.rightMeter->SetPosition(6);
    form.TrayPeak->SetEnabled(true);
    Level(90u << 16 | 70u);
    form.Timer1Timer();
    EXPECT_EQ(form.TrayPeak->Position(), 90);
    EXPECT_EQ(form.LeftMeter->Position(), 5);
    EXPECT_EQ(form.rightMeter->Position(), 6);
}

TEST_F(MeterTest, PausedShowsTheSizeWithoutReadingLevelsAndTheTestLeavesTheSizeAlone) {
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->StreamPosition() > 100000; }, 30000));
    form.btnPauseRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->Status() == ssPaused; }, 30000));
    script->Calls();
    const auto before = script->CallsOf("BASS_ChannelGetLevel").size();
    // A paused sink still finishes the buffer it had begun: the size shown is the one at the tick.
    const auto sizeBefore = form.WaveOut1->StreamPosition();
    form.Timer1Timer();
    const auto sizeAfter = form.WaveOut1->StreamPosition();
    EXPECT_EQ(script->CallsOf("BASS_ChannelGetLevel").size(), before);
    EXPECT_TRUE(form.lblRecInKb->text() == "Dateigröße in Bytes: " + FileSizeDigits(sizeBefore) ||
                form.lblRecInKb->text() == "Dateigröße in Bytes: " + FileSizeDigits(sizeAfter))
        << form.lblRecInKb->text().toStdString();
    form.btnStopRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, 30000));

    const QString shown = form.lblRecInKb->text();
    form.cbRecordTest->click();
    ASSERT_EQ(form.NULLOut1->Status(), ssRunning);
    Level(30u << 16 | 30u);
    form.Timer1Timer();
    EXPECT_EQ(form.LeftMeter->Position(), 30);
    EXPECT_EQ(form.lblRecInKb->text(), shown);
    form.cbRecordTest->click();
    EXPECT_EQ(form.LeftMeter->Position(), 0);
}

TEST_F(MeterTest, WithoutAnOpenFileTheTimerStops) {
    form.Timer1->start();
    form.Timer1Timer();
    EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(MeterTest, MovingTheLevelSliderSetsTheLineOnceAndShowsTheValue) {
    script->Calls();
    form.tbRecordVolume->setValue(58);
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").back(), "BASS_RecordSetInput 0 262202");  // 0x4003A
    EXPECT_EQ(form.tbRecordVolume->toolTip(), "58");
    const auto calls = script->CallsOf("BASS_RecordSetInput").size();
    form.tbRecordVolume->setValue(58);
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").size(), calls);
}

}  // namespace
}  // namespace rova
