// Recording from the window: files of each format read back by outside tools, the naming and tag
// rules, duration, countdown, pause and stop, failures, and the page's enabled states.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>
#include <filesystem>

#include "WindowFixture.h"
#include "platform/MainThread.h"
#include "support/Probe.h"

namespace rova {
namespace {

constexpr int kWaitMs = 30000;

class RecordingTest : public test::StartedWindowTest {
protected:
    RecordingTest() { form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/")); }

    void SetDuration(const QString& text) {
        form.cbTimeEdit->click();
        form.TimeEdit->setText(text);
    }
    bool WaitIdle() {
        return PumpUntilNotified(
            [&] { return form.btnStartRecord->isEnabled() && !form.btnStopRecord->isEnabled(); }, kWaitMs);
    }
    QStringList TargetFiles() const {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(target.Path()))
            names << QString::fromStdString(entry.path().filename().string());
        return names;
    }

    // Records two seconds in each of `formats` (window indexes), with the same tags, and reads
    // every file back.
    void RecordTwoSecondsInEach(const std::vector<int>& formats) {
        const std::string codecs[] = {"mp3", "vorbis", "pcm_s16le", "flac", "opus"};
        const std::string extensions[] = {"mp3", "ogg", "wav", "flac", "opus"};
        form.txtSoundTitle->setText("Ein Titel");
        form.txtSoundArtist->setText("Künstlerin");
        form.txtSoundAlbum->setText("Album");
        form.txtSoundYear->setText("2026");
        form.txtSoundTrackNumber->setText("07");
        SetDuration("00:00:02");
        const std::string comments =
            "ARTIST=Künstlerin\nTITLE=Ein Titel\nALBUM=Album\nTRACKNUMBER=07\n"
            "DESCRIPTION=Recorded with Rova Recorder\nDATE=2026\n";
        for (const int format : formats) {
            const std::string name = "07 - Künstlerin - Ein Titel." + extensions[format];
            form.rgFormat->SetItemIndex(format);
            form.btnStartRecord->click();
            ASSERT_TRUE(WaitIdle()) << name;
            EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join("\n").toStdString();
            const std::string file = target.File(name);
            ASSERT_TRUE(std::filesystem::exists(file)) << TargetFiles().join(", ").toStdString();
            EXPECT_EQ(test::ProbeEntry(file, "stream=codec_name"), codecs[format]);
            EXPECT_EQ(test::ProbeEntry(file, "stream=sample_rate"), format == 4 ? "48000" : "44100");
            EXPECT_NEAR(test::ProbeSeconds(file), 2.0, 0.1) << name;
            if (format == 2) continue;  // WAV carries no tags
            EXPECT_EQ(test::ProbeEntry(file, "format_tags=title:stream_tags=title"), "Ein Titel");
            EXPECT_EQ(test::ProbeEntry(file, "format_tags=album:stream_tags=album"), "Album");
            if (format == 1) {
                EXPECT_EQ(test::RunCommand({"vorbiscomment", "-l", file}).out, comments);
            } else if (format == 3) {
                EXPECT_EQ(test::RunCommand({"metaflac", "--export-tags-to=-", file}).out, comments);
            }
        }
    }

    test::TempDir target;
};

TEST_F(RecordingTest, EachFormatReadsBackWithLengthRateTagsAndName) {
    RecordTwoSecondsInEach({0, 1, 2});
    // The stopwatch shows the duration as typed once a limited recording ends by itself.
    EXPECT_EQ(form.StopWatch->Caption(), "00:00:02");
}

TEST_F(RecordingTest, FlacAndOpusReadBackWithLengthRateTagsAndName) {
    RecordTwoSecondsInEach({3, 4});
}

TEST_F(RecordingTest, DefaultNameWithoutTitleAndArtist) {
    form.txtSoundTitle->setText("   ");
    form.rgFormat->SetItemIndex(2);
    SetDuration("0:00:01");
    form.btnStartRecord->click();
    ASSERT_TRUE(WaitIdle());
    const QStringList files = TargetFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^Rova_Record_\d\d\.\d\d\.\d{4}_\d\d\.\d\d\.\d\d_\.wav$)")
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
}

TEST_F(RecordingTest, OggWithoutArtistQualityAndDescription) {
    form.rgFormat->SetItemIndex(1);
    form.txtSoundTitle->setText("Nur Titel");
    form.OggCompression->setValue(100);
    SetDuration("00:00:01");
    form.btnStartRecord->click();
    EXPECT_FLOAT_EQ(form.VorbisOut1->Compression(), 0.9f);
    ASSERT_TRUE(WaitIdle());
    const std::string file = target.File("01 -  - Nur Titel.ogg");
    const auto comments = test::RunCommand({"vorbiscomment", "-l", file});
    ASSERT_EQ(comments.exitCode, 0) << comments.err;
    EXPECT_EQ(
        comments.out,
        "ARTIST=\nTITLE=Nur Titel\nALBUM=\nTRACKNUMBER=01\nDESCRIPTION=Recorded with Rova Recorder\nDATE=\n");

    form.OggCompression->setValue(10);
    form.btnStartRecord->click();
    EXPECT_FLOAT_EQ(form.VorbisOut1->Compression(), 0.1f);
    ASSERT_TRUE(WaitIdle());
}

TEST_F(RecordingTest, BitRateItem160AndTheOverwriteQuestion) {
    form.txtSoundTitle->setText("Lied");
    form.txtSoundArtist->setText("Band");
    form.cbBitRate->setCurrentIndex(12);
    SetDuration("00:00:01");
    const std::string existing = target.File("01 - Band - Lied.mp3");
    test::WriteFileBytes(existing, "alt");
    messages.Answer(MessageAnswer::No);
    form.btnStartRecord->click();
    EXPECT_EQ(form.MP3Out1->BitRate(), mybr160);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Confirmation);
    EXPECT_EQ(messages.Last().buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.Last().text, "Eine Aufnahme mit dem Namen ist bereits vorhanden\r\n\r\n" +
                                        QString::fromStdString(existing) + "\r\n\r\nAufnahme überschreiben?");
    EXPECT_EQ(test::ReadFileBytes(existing), "alt");
    const QString kept = QString::fromStdString(form.MP3Out1->FileName());
    EXPECT_TRUE(QRegularExpression(R"(/01 - Band - Lied_\d\d\.\d\d\.\d\d\.mp3$)").match(kept).hasMatch())
        << kept.toStdString();
    EXPECT_EQ(test::ProbeEntry(form.MP3Out1->FileName(), "stream=bit_rate"), "160000");
}

TEST_F(RecordingTest, ChecksBeforeAnythingStarts) {
    const struct {
        QString folder;
        QString duration;  // empty: no duration
        MessageKind kind;
        QString text;
    } cases[] = {
        {"", "", MessageKind::Warning, "Zielverzeichnis angeben!"},
        {"/nicht/da/", "", MessageKind::Error,
         "Das angegebene Zielverzeichnis existiert nicht.\r\nVielleicht wurde es zwischenzeitlich gelöscht "
         "oder umbenannt."},
        {"", "00:00:00", MessageKind::Warning,
         "Aufnahmedauer aktiviert, jedoch die Zeit nicht gesetzt!\r\nBitte geben Sie die Aufnahmedauer ein "
         "oder "
         "deaktivieren Sie diese Option!"},
    };
    for (const auto& c : cases) {
        messages.Clear();
        form.txtSaveFile->setText(c.folder.isEmpty() && !c.duration.isEmpty()
                                      ? QString::fromStdString(target.Path() + "/")
                                      : c.folder);
        if (!c.duration.isEmpty()) SetDuration(c.duration);
        form.btnStartRecord->click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last().kind, c.kind);
        EXPECT_EQ(messages.Last().text, c.text);
        EXPECT_EQ(form.ActiveOutput, nullptr);
        EXPECT_TRUE(form.btnStartRecord->isEnabled());
        EXPECT_TRUE(form.rgFormat->isEnabled());
    }
    EXPECT_TRUE(TargetFiles().isEmpty());
}

TEST_F(RecordingTest, ADurationThatIsNoTimeReachesTheErrorHandler) {
    SetDuration("25:00:00");
    form.btnStartRecord->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Error);
    EXPECT_TRUE(messages.Last().text.contains("Fehlertyp:\n\rEConvertError"))
        << messages.Last().text.toStdString();
    EXPECT_TRUE(messages.Last().text.endsWith("btnStartRecord -> [Button]"))
        << messages.Last().text.toStdString();
    EXPECT_EQ(form.ActiveOutput, nullptr);
    EXPECT_TRUE(form.btnStartRecord->isEnabled());
}

TEST_F(RecordingTest, TenSecondsEndByThemselves) {
    form.rgFormat->SetItemIndex(2);
    form.txtSoundTitle->setText("Zehn");
    SetDuration("00:00:10");
    form.btnStartRecord->click();
    EXPECT_EQ(form.WaveInSource->RecTime(), 10);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(form.StopWatch->Caption(), "00:00:10");
    // The source ends within the capture buffer that reaches the limit.
    const auto seconds = test::ProbeSeconds(target.File("01 -  - Zehn.wav"));
    EXPECT_GE(seconds, 10.0);
    EXPECT_LT(seconds, 10.1);
}

// Beside the stopwatch, what is left of a fixed duration, for the eye and the screen reader; gone
// once the recording ended. The stopwatch's clock goes by hand: the capture runs faster than time.
TEST_F(RecordingTest, RemainingTimeBesideTheStopwatch) {
    uint32_t now = 5000;
    form.StopWatch->SetTickSource([&] { return now; });
    form.rgFormat->SetItemIndex(2);
    SetDuration("00:00:10");
    form.btnStartRecord->click();
    EXPECT_EQ(form.lblRemainingTime->text(), "Rest 00:00:10");
    EXPECT_EQ(form.lblRemainingTime->accessibleName(), "Restzeit 00:00:10");
    EXPECT_EQ(form.lblRemainingTime->accessibleDescription(), "Verbleibende Zeit der Aufnahme\nmit fester Dauer.");
    now += 2300;
    form.btnPauseRecord->click();
    EXPECT_EQ(form.lblRemainingTime->text(), "Rest 00:00:08");
    EXPECT_EQ(form.lblRemainingTime->accessibleName(), "Restzeit 00:00:08");
    form.btnPauseRecord->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(form.lblRemainingTime->text(), "");
    EXPECT_EQ(form.lblRemainingTime->accessibleName(), "Restzeit");
}

TEST_F(RecordingTest, CountdownCancelledKeepsTheRestAndRunToTheEndStarts) {
    form.rgFormat->SetItemIndex(2);
    form.txtSoundTitle->setText("Countdown");
    SetDuration("00:00:01");
    form.TimeSlider->setValue(3);
    bool lockedDuringCountdown = true;
    QTimer::singleShot(1300, &form, [&] {
        lockedDuringCountdown = form.btnStopRecord->isEnabled() || !form.btnStopCountDown->isVisible() ||
                                form.btnStartRecord->isEnabled() || form.TimeSlider->isEnabled();
        form.btnStopCountDown->click();
    });
    form.btnStartRecord->click();
    EXPECT_FALSE(lockedDuringCountdown);
    EXPECT_EQ(form.ActiveOutput, nullptr);
    EXPECT_TRUE(form.btnStartRecord->isEnabled());
    EXPECT_FALSE(form.btnStopCountDown->isVisible());
    EXPECT_TRUE(form.TimeSlider->isEnabled());
    EXPECT_FALSE(form.CountDownTimer->isActive());
    EXPECT_GE(form.TimeSlider->value(), 1);
    EXPECT_LE(form.TimeSlider->value(), 2);

    form.TimeSlider->setValue(1);
    form.btnStartRecord->click();
    EXPECT_EQ(form.ActiveOutput, form.WaveOut1);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(PumpUntilNotified([&] { return form.TimeSlider->isEnabled(); }, kWaitMs));
    EXPECT_TRUE(std::filesystem::exists(target.File("01 -  - Countdown.wav")));
}

TEST_F(RecordingTest, ClosingDuringTheCountdownStartsNothing) {
    form.rgFormat->SetItemIndex(2);
    form.TimeSlider->setValue(2);
    QTimer::singleShot(300, &form, [&] { form.close(); });
    form.btnStartRecord->click();
    EXPECT_EQ(form.ActiveOutput, nullptr);
    EXPECT_EQ(form.WaveInSource, nullptr);
    EXPECT_TRUE(TargetFiles().isEmpty());
}

TEST_F(RecordingTest, StopWhilePausedFinishesTheFileAndRestoresThePage) {
    form.rgFormat->SetItemIndex(2);
    form.txtSoundTitle->setText("Pause");
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.WaveOut1->StreamPosition() > 200000; }, kWaitMs));
    EXPECT_EQ(form.lblRemainingTime->text(), "") << "no remaining time without a fixed duration";
    form.btnPauseRecord->click();
    EXPECT_EQ(form.btnPauseRecord->text(), "&Weiter");
    EXPECT_EQ(form.xBtnTrayPause->text(), "Aufnahme fortsetzen");
    EXPECT_TRUE(form.xBtnTrayPause->isChecked());
    EXPECT_TRUE(form.Recorder->Paused());
    form.btnStopRecord->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(form.btnPauseRecord->text(), "&Pause");
    EXPECT_EQ(form.xBtnTrayPause->text(), "Pause");
    EXPECT_FALSE(form.Recorder->Paused());
    const std::string file = target.File("01 -  - Pause.wav");
    const auto samples = test::RunCommand({"soxi", "-s", file});
    EXPECT_EQ(std::stoull(samples.out) * 4 + 44, std::filesystem::file_size(file));
}

TEST_F(RecordingTest, FileThatCannotBeCreatedIsToldInGermanAndLeavesThePageIdle) {
    const struct {
        QString folder;   // empty: the test's target folder
        QString message;  // the start of the warning
    } cases[] = {
        // A folder where the file should be: even an administrator cannot write it.
        {"", QString::fromStdString("Die Datei „01 -  - Kaputt.wav“ kann im Ordner „" + target.Path() +
                                    "“ nicht angelegt werden: Unter diesem Namen gibt es schon einen Ordner.")},
        // A folder nobody may create files in.
        {"/sys/", "Die Datei „01 -  - Kaputt.wav“ kann im Ordner „/sys“ nicht angelegt werden: "},
    };
    form.rgFormat->SetItemIndex(2);
    form.txtSoundTitle->setText("Kaputt");
    std::filesystem::create_directory(target.File("01 -  - Kaputt.wav"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        messages.Clear();
        messages.Answer(MessageAnswer::Yes);
        if (!c.folder.isEmpty()) form.txtSaveFile->setText(c.folder);
        form.btnStartRecord->click();
        EXPECT_TRUE(form.Recorder->Failed());
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
        EXPECT_TRUE(messages.Last().text.startsWith(c.message)) << messages.Last().text.toStdString();
        EXPECT_TRUE(form.btnStartRecord->isEnabled());
        EXPECT_FALSE(form.btnStopRecord->isEnabled());
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(form.StopWatch->State(), ssGestopt);
        EXPECT_EQ(form.WaveOut1->Status(), ssIdle);
        EXPECT_TRUE(form.PageControl1->isTabVisible(1));
    }
}

// E enabled, D disabled, "-" not looked at; the expected states of every control in every state of the page.
TEST_F(RecordingTest, EnabledStatesFollowThePage) {
    struct Row {
        const char* name;
        QWidget* control;
        const char* states;  // Idle, Counting down, Recording, Paused, Testing
    };
    const Row rows[] = {
        {"btnStartRecord", form.btnStartRecord, "EDDDD"},
        {"btnStopRecord", form.btnStopRecord, "DDEED"},
        {"btnPauseRecord", form.btnPauseRecord, "DDEED"},
        {"TimeSlider", form.TimeSlider, "ED---"},
        {"cbRecordTest", form.cbRecordTest, "EEDDE"},
        {"cbDirectSoundInput", form.cbDirectSoundInput, "EEDDD"},
        {"cbWaveSoundInput", form.cbWaveSoundInput, "EEDDD"},
        {"CDevices", form.CDevices, "EEDDD"},
        {"rgFormat", form.rgFormat, "EEDDE"},
        {"cbRecordSource", form.cbRecordSource, "EEDDE"},
        {"cbBitRate", form.cbBitRate, "EEDDE"},
        {"OggCompression", form.OggCompression, "EEDDE"},
        {"cbHerz", form.cbHerz, "EEDDE"},
        {"cbTimeEdit", form.cbTimeEdit, "EEDDE"},
        {"TimeEdit", form.TimeEdit, "D-DD-"},  // no duration chosen
    };
    const struct {
        bool countdownShown;
        bool cdTabShown;
        bool rolledUp;
    } looks[] = {{false, true, false},
                 {true, true, false},
                 {false, false, true},
                 {false, false, true},
                 {false, true, false}};
    const auto check = [&](int state) {
        for (const Row& row : rows) {
            const char expected = row.states[state];
            if (expected == '-') continue;
            EXPECT_EQ(row.control->isEnabled(), expected == 'E') << row.name << " in state " << state;
        }
        EXPECT_EQ(form.btnStopCountDown->isVisible(), looks[state].countdownShown) << state;
        EXPECT_EQ(form.PageControl1->isTabVisible(1), looks[state].cdTabShown) << state;
        EXPECT_EQ(form.PropertyGroup->RolledUp(), looks[state].rolledUp) << state;
    };
    form.rgFormat->SetItemIndex(2);
    check(0);

    form.TimeSlider->setValue(1);
    QTimer::singleShot(300, &form, [&] { check(1); });
    form.btnStartRecord->click();
    check(2);
    form.btnPauseRecord->click();
    check(3);
    form.btnStopRecord->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(PumpUntilNotified([&] { return form.TimeSlider->isEnabled(); }, kWaitMs));
    check(0);

    form.cbRecordTest->click();
    EXPECT_EQ(form.NULLOut1->Status(), ssRunning);
    check(4);
    form.cbRecordTest->click();
    EXPECT_TRUE(PumpUntilNotified([&] { return form.NULLOut1->Status() == ssIdle; }, kWaitMs));
    check(0);
}

}  // namespace
}  // namespace rova
