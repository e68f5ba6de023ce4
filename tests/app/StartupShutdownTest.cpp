// The window's start-up order with its guarded steps, and the shutdown that finishes a recording.
#include <gtest/gtest.h>

#include <filesystem>

#include "WindowFixture.h"
#include "bass/bass_funktions.h"
#include "platform/AppFiles.h"
#include "platform/MainThread.h"

namespace rova {
namespace {

using test::StartedWindowTest;
using test::WindowTest;

TEST_F(WindowTest, StartUpWithoutBassShowsEachStepsErrorAndGoesOn) {
    const test::TempDir noLibraries;
    form.BassFolder = noLibraries.Path();
    form.FormCreate({});

    const QStringList texts = messages.Texts();
    ASSERT_EQ(texts.size(), 4) << texts.join("\n---\n").toStdString();
    EXPECT_EQ(
        texts[0],
        "Wichtige Programmdateien konnten nicht geladen werden!\r\nSie müssen mindestens über Hauptbenutzer- "
        "Rechte auf Ihrem\r\nSystem verfügen!");
    // Selecting the first device set BASS up; its routine reports for itself.
    EXPECT_TRUE(texts[1].endsWith("\r\nError: InitAufnahme!"));
    EXPECT_TRUE(texts[2].endsWith("\r\nError: cbRecordSourceChange"));
    EXPECT_TRUE(texts[3].endsWith("\r\nError: ReadRecordVolume!"));
    for (const auto& shown : messages.Shown()) EXPECT_EQ(shown.kind, MessageKind::Error);
    // The steps after the failing ones still ran.
    EXPECT_GE(form.CDevices->count(), 1);
    EXPECT_EQ(form.CDevices->currentText(), "Rova Testton 1");
    EXPECT_NE(form.WaveInSource, nullptr);
    EXPECT_TRUE(form.lblShowSaveFile->Caption().startsWith("Rova Recorder 2.1            https://"));
    EXPECT_TRUE(form.cbBitRate->isVisibleTo(&form));
    EXPECT_FALSE(form.ApplicationEnding);
}

TEST_F(StartedWindowTest, StartUpFillsTheDevicesAndConnectsTheSinks) {
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join("\n").toStdString();
    EXPECT_EQ(form.CDevices->currentIndex(), 0);
    EXPECT_EQ(form.CDevices->toolTip(), "Soundkarte / Treiber:\r\nRova Testton 1");
    EXPECT_TRUE(form.RecordModuleReady());
    ASSERT_NE(form.WaveInSource, nullptr);
    EXPECT_EQ(form.DXSource, nullptr);
    EXPECT_TRUE(form.btnStartRecord->isEnabled());
}

TEST(StartUpWithoutCaptureDevices, ShowsTheMessageAndEndsTheApplication) {
    // ALSA knows no PCM at all.
    const test::TempDir folder;
    test::WriteFileBytes(folder.File("empty.conf"), "");
    const test::ScopedEnvironment environment({{"ALSA_CONFIG_PATH", folder.File("empty.conf")}});
    {
        test::PrivateAppFiles files;
        test::ScriptedMessageService messages;
        TForm1 form;
        form.FormCreate({});
        // Without a device the wave-in source may not even be made; that warning comes first.
        ASSERT_GE(messages.Shown().size(), 1u);
        if (messages.Shown().size() == 2) {
            EXPECT_EQ(messages.Shown().front().text, "Konnte WAudioIn nicht erstellen!");
            // Without a source of the chosen kind nothing can be started.
            EXPECT_EQ(form.WaveInSource, nullptr);
            EXPECT_FALSE(form.btnStartRecord->isEnabled());
            EXPECT_FALSE(form.cbRecordTest->isEnabled());
        }
        EXPECT_EQ(messages.Last().kind, MessageKind::Error);
        EXPECT_EQ(messages.Last().text,
                  "Auf Ihrem System wurde keine Soundkarte gefunden oder\r\n"
                  "der Soundkartentreiber ist nicht korrekt installiert!\r\n");
        EXPECT_TRUE(form.ApplicationEnding);
    }
}

TEST_F(StartedWindowTest, ClosingWithNothingRunningFreesTheSourceAndDeletesTheRipSettings) {
    const std::string ripSettings = AppFilePath("tmp.rova");
    test::WriteFileBytes(ripSettings, "[CD]\n");
    form.close();
    EXPECT_FALSE(std::filesystem::exists(ripSettings));
    EXPECT_EQ(form.WaveInSource, nullptr);
    EXPECT_FALSE(bass::BassLoaded);
    for (TACSOutput* sink : form.AllSinks()) EXPECT_EQ(sink->Input(), nullptr);
}

// Closing while the recording runs, or while it is paused: the file is finished, header and all.
class CloseDuringRecording : public StartedWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(CloseDuringRecording, LeavesACompleteFile) {
    const bool paused = GetParam();
    const test::TempDir target;
    form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/"));
    form.rgFormat->SetItemIndex(2);
    form.txtSoundTitle->setText("Schluss");
    form.btnStartRecord->click();
    ASSERT_EQ(form.WaveOut1->Status(), ssRunning) << messages.Texts().join("\n").toStdString();
    // The file device is not paced: wait for a good part of a second of audio.
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->StreamPosition() > 400000; }, 20000));
    if (paused) {
        form.btnPauseRecord->click();
        ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->Status() == ssPaused; }, 10000));
    }
    form.close();
    EXPECT_EQ(form.WaveOut1->Status(), ssIdle);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join("\n").toStdString();

    const std::string file = target.Path() + "/01 -  - Schluss.wav";
    const auto bytes = std::filesystem::file_size(file);
    ASSERT_GT(bytes, 400000u);
    // sox reads the sample count from the header; it must cover the whole data part.
    const auto samples = test::RunCommand({"soxi", "-s", file});
    ASSERT_EQ(samples.exitCode, 0) << samples.err;
    EXPECT_EQ(std::stoull(samples.out) * 4 + 44, bytes);
    const auto decoded = test::RunCommand({"sox", file, "-t", "raw", "-"});
    EXPECT_EQ(decoded.out.size() + 44, bytes);
}

INSTANTIATE_TEST_SUITE_P(RunningOrPaused, CloseDuringRecording, testing::Bool());

}  // namespace
}  // namespace rova
