// The level display: meters, tray gauge, automatic input level, file size and the volume sliders,
// with the level of the tone a file-backed capture device delivers.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <functional>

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

// The fixture's tone is at full scale on the left and at half scale on the right; a file-backed
// device delivers it faster than real time, and after its end what the file plugin makes of it.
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
    ~MeterTest() override {
        if (form.cbRecordTest->isChecked()) form.cbRecordTest->click();
    }
    // Runs the record test until its captured tone has reached the display `shown`.
    void RecordTestShowing(const std::function<bool()>& shown) {
        form.cbRecordTest->click();
        ASSERT_EQ(form.NULLOut1->Status(), ssRunning);
        ASSERT_TRUE(PumpUntilNotified(shown, 30000));
    }

    test::TempDir target;
    std::unique_ptr<test::DoubleScript> script;
};

TEST_F(MeterTest, CapturedLevelsReachTheMetersAndTheAutomaticLevelFollowsThePeak) {
    RecordTestShowing([&] { return form.LeftMeter->Position() > 100 && form.rightMeter->Position() > 0; });
    EXPECT_TRUE(script->CallsOf("BASS_RecordStart").empty());  // the meters need no capture of their own

    form.cbAutoLevel->setChecked(true);
    EXPECT_FALSE(form.tbRecordVolume->isEnabled());
    EXPECT_FALSE(form.tbWaveVolume->isEnabled());
    const size_t inputCallsBefore = script->CallsOf("BASS_RecordSetInput").size();
    form.Timer1Timer();
    const int peak = std::max(form.LeftMeter->Position(), form.rightMeter->Position());
    EXPECT_EQ(form.tbRecordVolume->value(), 57 + AutoLevelStep(peak)) << peak;
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").size() == inputCallsBefore, AutoLevelStep(peak) == 0) << peak;
    form.cbAutoLevel->setChecked(false);
    EXPECT_TRUE(form.tbRecordVolume->isEnabled());

    form.cbRecordTest->click();
    EXPECT_EQ(form.LeftMeter->Position(), 0);
    EXPECT_EQ(form.rightMeter->Position(), 0);
}

TEST_F(MeterTest, InTheTrayOnlyTheGaugeMoves) {
    form.TrayPeak->SetEnabled(true);
    RecordTestShowing([&] { return form.TrayPeak->Position() > 100; });
    EXPECT_EQ(form.LeftMeter->Position(), 0);
    EXPECT_EQ(form.rightMeter->Position(), 0);
}

TEST_F(MeterTest, PausedShowsTheSizeWithoutLevelsAndTheTestLeavesTheSizeAlone) {
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->StreamPosition() > 100000; }, 30000));
    ASSERT_TRUE(PumpUntilNotified([&] { return form.LeftMeter->Position() > 100; }, 30000));
    form.btnPauseRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->Status() == ssPaused; }, 30000));
    // A paused sink still finishes the buffer it had begun: the size shown is the one at the tick.
    const auto sizeBefore = form.WaveOut1->StreamPosition();
    form.Timer1Timer();
    const auto sizeAfter = form.WaveOut1->StreamPosition();
    EXPECT_EQ(form.LeftMeter->Position(), 0);
    EXPECT_TRUE(form.lblRecInKb->text() == "Dateigröße in Bytes: " + FileSizeDigits(sizeBefore) ||
                form.lblRecInKb->text() == "Dateigröße in Bytes: " + FileSizeDigits(sizeAfter))
        << form.lblRecInKb->text().toStdString();
    form.btnStopRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, 30000));

    const QString shown = form.lblRecInKb->text();
    RecordTestShowing([&] { return form.LeftMeter->Position() > 100; });
    EXPECT_EQ(form.lblRecInKb->text(), shown);
}

// The display's own ticks move the meters, the clock and the file size while a recording runs.
TEST_F(MeterTest, WhileRecordingTheTicksMoveTheMetersTheClockAndTheSize) {
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified(
        [&] { return form.LeftMeter->Position() > 100 && form.rightMeter->Position() > 0; }, 30000));
    const QRegularExpression size(QStringLiteral("^Dateigröße in Bytes: [1-9][0-9.]*$"));
    for (int tick = 0; tick < 2; ++tick) {
        const QString clock = form.StopWatch->text();
        const QString bytes = form.lblRecInKb->text();
        EXPECT_TRUE(PumpUntilNotified(
            [&] {
                return form.StopWatch->text() != clock && form.lblRecInKb->text() != bytes &&
                       size.match(form.lblRecInKb->text()).hasMatch();
            },
            30000))
            << form.StopWatch->text().toStdString() << " " << form.lblRecInKb->text().toStdString();
    }
    form.btnStopRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, 30000));
}

TEST_F(MeterTest, WithoutAnOpenFileTheTimerStops) {
    form.Timer1->start();
    form.Timer1Timer();
    EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(MeterTest, MovingTheLevelSliderSetsTheLineOnceAndShowsTheValue) {
    form.tbRecordVolume->setValue(58);
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").back(), "BASS_RecordSetInput 0 262202");  // 0x4003A
    EXPECT_EQ(form.tbRecordVolume->toolTip(), "58");
    const auto calls = script->CallsOf("BASS_RecordSetInput").size();
    form.tbRecordVolume->setValue(58);
    EXPECT_EQ(script->CallsOf("BASS_RecordSetInput").size(), calls);
}

}  // namespace
}  // namespace rova
