// Capture kind and device selection, the Record page's show handler and the full-duplex check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "WindowFixture.h"
#include "bass/bass_funktions.h"
#include "platform/FullDuplex.h"
#include "support/PulseFixture.h"

namespace rova {
namespace {

class TwoDeviceWindow : public test::StartedWindowTest {
protected:
    TwoDeviceWindow() : StartedWindowTest(2) {}

protected:
    QStringList DeviceItems() const {
        QStringList items;
        for (int i = 0; i < form.CDevices->count(); ++i) items << form.CDevices->itemText(i);
        return items;
    }
    void ExpectSinksRead(TACSInput* source) {
        for (TACSOutput* sink : form.AllSinks()) EXPECT_EQ(sink->Input(), source) << sink->Name();
    }
};

TEST_F(TwoDeviceWindow, SwitchingWaveInToDirectSoundAndBack) {
    test::PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();

    form.cbDirectSoundInput->click();
    // BASS counts the ALSA devices, where PulseAudio's own now comes first and may refuse it:
    // its warning may show; the listing itself must not fail.
    EXPECT_FALSE(messages.Texts().join("\n").contains("Fehler beim Auflisten"))
        << messages.Texts().join("\n").toStdString();
    EXPECT_EQ(form.WaveInSource, nullptr);
    ASSERT_NE(form.DXSource, nullptr);
    ASSERT_GE(form.CDevices->count(), 2);
    EXPECT_EQ(form.CDevices->itemText(0), "Primärer Soundaufnahmetreiber");
    EXPECT_TRUE(DeviceItems().contains(test::PulseFixture::kMonitorDescription));
    EXPECT_EQ(form.CDevices->currentIndex(), 0);
    EXPECT_EQ(form.DXSource->DeviceNumber(), 0);
    ExpectSinksRead(form.DXSource);

    // The second device goes to the source and to BASS, which says so in the list's hint.
    form.CDevices->setCurrentIndex(1);
    EXPECT_EQ(form.DXSource->DeviceNumber(), 1);
    EXPECT_TRUE(form.RecordModuleReady());
    EXPECT_EQ(form.CDevices->toolTip(), "Soundkarte / Treiber:\r\n" + form.CDevices->itemText(1));

    form.cbWaveSoundInput->click();
    EXPECT_EQ(form.DXSource, nullptr);
    ASSERT_NE(form.WaveInSource, nullptr);
    EXPECT_TRUE(DeviceItems().contains("Rova Testton 2"));
    EXPECT_EQ(form.CDevices->currentIndex(), 0);
    ExpectSinksRead(form.WaveInSource);
    EXPECT_FALSE(messages.Texts().join("\n").contains("Error: ListeAufnahmeControls"));
}

TEST_F(TwoDeviceWindow, ShowingTheRecordPageGivesTheFileSinksBackToTheCaptureSource) {
    form.PageControl1->setCurrentIndex(1);
    for (TACSOutput* sink : form.FileSinks()) sink->SetInput(form.CDRippIn);
    form.PageControl1->setCurrentIndex(0);
    for (TACSOutput* sink : form.FileSinks()) EXPECT_EQ(sink->Input(), form.WaveInSource);
}

TEST_F(TwoDeviceWindow, TheInputLineHintIsOffWhileTheListIsOpen) {
    form.cbRecordSource->addItems({"Mikrofon", "Line-In"});
    form.cbRecordSource->showPopup();
    EXPECT_TRUE(form.cbRecordSource->property("hintSuppressed").toBool());
    form.cbRecordSource->hidePopup();
    EXPECT_FALSE(form.cbRecordSource->property("hintSuppressed").toBool());
}

TEST_F(TwoDeviceWindow, FullDuplexCheckTellsEachOutcome) {
    const struct {
        int probe;
        QString text;
    } cases[] = {
        {-1,
         "Test fehlgeschlagen!\r\nMögliche Ursachen können falsche oder fehlerhaft installierte Treiber "
         "sein!"},
        {0,
         "Die vorhandene Soundkarte: Rova Testton 1 ist Full-Dupelx-fähig.\r\nGleichzeitige Wiedergabe und "
         "Aufnahme ist mit dieser Soundkarte ohne Einschränkungen möglich."},
        {1,
         "Die vorhandene Soundkarte: Rova Testton 1 unterstützt nur einen Half-Dupelx-Verbindung.\r\n"
         "Bei der Half-Duplex-Verbindung werden Daten in beide Richtungen übertragen. \r\n"
         "Allerdings können diese hier nicht gleichzeitig, sondern nur nacheinander übertragen werden.\r\n"
         "Deshalb kann es, muss aber nicht, zu Aussetzern bei der Aufnahme kommen."},
    };
    for (const auto& c : cases) {
        messages.Clear();
        form.FullDuplexProbe = [&] { return c.probe; };
        form.FullDuplexCheck->trigger();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last().kind, MessageKind::Information);
        EXPECT_EQ(messages.Last().text, c.text);
    }
}

// The capture wrapper is looked for beside the program: a copy of this test program in a folder
// without it runs the case below for real.
constexpr const char* kWithoutWrapper = "ROVA_TEST_WITHOUT_CAPTURE_WRAPPER";

TEST_F(TwoDeviceWindow, DirectSoundWithoutItsLibraryWarnsTwiceAndListsNothing) {
    if (!std::getenv(kWithoutWrapper)) {
        const test::TempDir folder;
        std::filesystem::copy_file(test::BinaryFolder() + "/app_tests", folder.File("app_tests"));
        for (const char* library : {"libbass.so", "libbasscd.so", "libbasswma.so", "libcdrip.so"})
            std::filesystem::create_symlink(test::BinaryFolder() + "/" + library, folder.File(library));
        const auto run = test::RunCommand(
            {"env", std::string(kWithoutWrapper) + "=1", folder.File("app_tests"),
             "--gtest_filter=TwoDeviceWindow.DirectSoundWithoutItsLibraryWarnsTwiceAndListsNothing"});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
        return;
    }
    form.cbDirectSoundInput->click();
    ASSERT_EQ(messages.Shown().size(), 2u) << messages.Texts().join("\n").toStdString();
    EXPECT_EQ(messages.Shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages.Shown()[0].text, "Konnte DXAudioIn nicht erstellen!");
    EXPECT_EQ(messages.Shown()[1].kind, MessageKind::Warning);
    EXPECT_TRUE(
        messages.Shown()[1].text.endsWith("\r\nFehler beim Auflisten der DirectX Treiber!\r\nBitte verwenden "
                                          "Sie WAVE Treiber für die Aufnahme!"));
    EXPECT_EQ(form.DXSource, nullptr);
    EXPECT_EQ(form.WaveInSource, nullptr);
    EXPECT_EQ(form.CDevices->count(), 0);
    // Nothing to record from: Record and the record test cannot be started.
    EXPECT_FALSE(form.btnStartRecord->isEnabled());
    EXPECT_FALSE(form.cbRecordTest->isEnabled());
    form.btnStartRecordClick();
    EXPECT_EQ(form.ActiveOutput, nullptr);
}

TEST(FullDuplexVerdict, BusyOutputCountsAsPlaying) {
    const struct {
        OutputOpen output;
        bool inputOpens;
        int verdict;
    } cases[] = {
        {OutputOpen::Opened, true, 0}, {OutputOpen::Opened, false, 1}, {OutputOpen::Busy, true, 0},
        {OutputOpen::Busy, false, 1},  {OutputOpen::Failed, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullDuplexVerdict(c.output, [&] { return c.inputOpens; }), c.verdict);
}

// The probe on real ALSA PCMs: the default device made of a playback and a capture side.
TEST(FullDuplexProbe, OnAlsaDefaultDevices) {
    const test::TempDir folder;
    test::WriteFileBytes(folder.File("tone.raw"), test::ToneFrames(1));
    // Only this configuration: no desktop plugin may take the default device over.
    const std::string capture =
        "{ type file slave.pcm { type null } file \"/dev/null\" format \"raw\" infile \"" +
        folder.File("tone.raw") + "\" }";
    const std::string missing = "{ type hw card 31 }";
    const struct {
        std::string playback;
        std::string capture;
        int verdict;
    } cases[] = {
        {"{ type null }", capture, 0},
        {"{ type null }", missing, 1},
        {missing, capture, -1},
    };
    test::ScopedEnvironment environment;
    int round = 0;
    for (const auto& c : cases) {
        // A new file each time: ALSA rereads only a configuration whose file list or times changed.
        const std::string rc = folder.File("asoundrc" + std::to_string(++round));
        test::WriteFileBytes(
            rc, "pcm.default { type asym playback.pcm " + c.playback + " capture.pcm " + c.capture + " }\n");
        environment.Set("ALSA_CONFIG_PATH", rc);
        EXPECT_EQ(FullDuplexProbe(), c.verdict) << c.playback << " / " << c.capture;
    }
}

}  // namespace
}  // namespace rova
