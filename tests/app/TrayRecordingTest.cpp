// Recording from the tray menu on the real window: the icon shows the level, the tray's Record
// ends a running record test first.
#include <gtest/gtest.h>

#include <filesystem>

#include "WindowFixture.h"
#include "app/Main.h"
#include "platform/MainThread.h"

namespace rova {
namespace {

class TrayRecordingTest : public test::StartedWindowTest {
protected:
    TrayRecordingTest() {
        form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/"));
        form.rgFormat->SetItemIndex(2);
        form.txtSoundTitle->setText(QStringLiteral("Vom Tray"));
        form.TrayPeak->SetTrayCheck([] { return true; });
    }
    ~TrayRecordingTest() override {
        if (form.WaveOut1->Status() != ssIdle) {
            form.btnStopRecordClick();
            PumpUntilNotified([this] { return form.WaveOut1->Status() == ssIdle; }, 20000);
        }
    }
    bool Reaches(TACSOutput* sink, TSinkStatus status) {
        return PumpUntilNotified([&] { return sink->Status() == status; }, 20000);
    }

    test::TempDir target;
};

TEST_F(TrayRecordingTest, InTheTrayTheIconShowsTheLevelAndTheMenuRunsTheRecording) {
    form.PopMinToTray->trigger();
    ASSERT_TRUE(form.TrayPeak->Visible());
    ASSERT_TRUE(form.xBtnTrayRecord->isEnabled());

    form.xBtnTrayRecord->trigger();
    ASSERT_EQ(form.WaveOut1->Status(), ssRunning) << messages.Texts().join("\n").toStdString();
    EXPECT_FALSE(form.xBtnTrayRecord->isEnabled());
    EXPECT_TRUE(form.xBtnTrayStop->isEnabled());
    // The fixture's tone is at full scale on the left.
    ASSERT_TRUE(PumpUntilNotified([this] { return form.TrayPeak->Position() > 100; }, 10000));
    EXPECT_EQ(form.LeftMeter->Position(), 0);
    EXPECT_EQ(form.rightMeter->Position(), 0);

    form.xBtnTrayPause->trigger();
    ASSERT_TRUE(Reaches(form.WaveOut1, ssPaused));
    EXPECT_EQ(form.xBtnTrayPause->text(), "Aufnahme fortsetzen");
    EXPECT_EQ(form.TrayPeak->Position(), 0);
    form.xBtnTrayPause->trigger();
    ASSERT_TRUE(Reaches(form.WaveOut1, ssRunning));
    EXPECT_EQ(form.xBtnTrayPause->text(), "Pause");

    form.xBtnTrayStop->trigger();
    ASSERT_TRUE(Reaches(form.WaveOut1, ssIdle));
    // Still in the tray, and ready to record again from there once the file is finished.
    ASSERT_TRUE(PumpUntilNotified([this] { return form.xBtnTrayRecord->isEnabled(); }, 20000));
    EXPECT_TRUE(form.TrayPeak->Visible());
    EXPECT_EQ(form.TrayPeak->Position(), 0);
    EXPECT_EQ(form.LeftMeter->Position(), 0);
    EXPECT_TRUE(std::filesystem::file_size(target.Path() + "/01 -  - Vom Tray.wav") > 44u);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join("\n").toStdString();
}

TEST_F(TrayRecordingTest, TrayRecordDuringTheRecordTestEndsTheTestFirst) {
    form.cbRecordTest->setChecked(true);
    ASSERT_EQ(form.ActiveOutput, form.NULLOut1);
    ASSERT_TRUE(Reaches(form.NULLOut1, ssRunning));

    form.xBtnTrayRecordClick();
    EXPECT_FALSE(form.cbRecordTest->isChecked());
    EXPECT_EQ(form.NULLOut1->Status(), ssIdle);
    EXPECT_EQ(form.ActiveOutput, form.WaveOut1);
    EXPECT_EQ(form.WaveOut1->Status(), ssRunning) << messages.Texts().join("\n").toStdString();
    EXPECT_FALSE(form.btnStartRecord->isEnabled());

    form.btnStopRecord->click();
    ASSERT_TRUE(Reaches(form.WaveOut1, ssIdle));
    EXPECT_TRUE(std::filesystem::exists(target.Path() + "/01 -  - Vom Tray.wav"));
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join("\n").toStdString();
}

}  // namespace
}  // namespace rova
