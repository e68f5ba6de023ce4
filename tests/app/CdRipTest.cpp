// The CD Ripper page on the real window: drives and rows from generated disc images, the checks
// before a rip, ripping through the real sinks (files read back by ffprobe, vorbiscomment,
// ogginfo and compared with cd-paranoia), the rip dialog, stopping and the playlist.
#include <gmock/gmock.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "CdPageFixture.h"
#include "bass/bass_funktions.h"
#include "platform/MainThread.h"
#include "support/FlacOpusChecks.h"
#include "support/LoudnessSignals.h"
#include "support/Probe.h"
#include "support/UnwritableFolder.h"

namespace rova::test {
namespace {

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class CdRipTest : public CdPageTest {
protected:
    // Three short tracks of tones.
    void OpenShortDisc() {
        Open({DiscTrack::Seconds(2, 440, 880), DiscTrack::Frames(151, 1000, 0),
              DiscTrack::Seconds(1.5, 300, 600)});
    }
    void StartRip() { form->btnStartRip->click(); }
};

TEST_F(CdRipTest, ThePageListsTheDriveAndTheTracksWithTheirTimes) {
    Open({DiscTrack::Seconds(59, 0, 0), DiscTrack::Seconds(605, 0, 0), DiscTrack::Seconds(247, 0, 0)});
    ASSERT_GE(form->cbShowCdDrives->count(), 1);
    EXPECT_EQ(form->cbShowCdDrives->itemText(form->cbShowCdDrives->count() - 1).toStdString(), cue);
    EXPECT_EQ(form->cbShowCdDrives->currentIndex(), 0);
    ASSERT_EQ(Rows(), 3);
    const QStringList expected[] = {
        {"Titel", "01", "0:59"}, {"Titel", "02", "10:05"}, {"Titel", "03", "4:07"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ((QStringList{Text(row), Text(row, 1), Text(row, 2)}), expected[row]);
        EXPECT_FALSE(Ticked(row));
        EXPECT_EQ(Mark(row), tmNone);
    }
    for (QWidget* enabled :
         {static_cast<QWidget*>(form->btnStartRip), static_cast<QWidget*>(form->txtCdAlbum),
          static_cast<QWidget*>(form->FreeDbPanel), static_cast<QWidget*>(form->RipFormatGroup),
          static_cast<QWidget*>(form->PanelCdTracks), static_cast<QWidget*>(form->cbTempStringList),
          static_cast<QWidget*>(form->cbReplayGain)})
        EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    EXPECT_FALSE(form->btnStopRip->isEnabled());
    // The proxy fields follow their check box even though the panel is enabled.
    EXPECT_FALSE(form->txtProxyServer->isEnabled());

    // Odd rows are tinted.
    EXPECT_TRUE(form->CdTracksGrid->alternatingRowColors());
    EXPECT_EQ(form->CdTracksGrid->palette().color(QPalette::AlternateBase), QColor(238, 244, 253));

    // Tick all and untick all from the row menu.
    form->checkAll->trigger();
    EXPECT_TRUE(Ticked(0) && Ticked(1) && Ticked(2));
    form->CheckAllClear->trigger();
    EXPECT_FALSE(Ticked(0) || Ticked(1) || Ticked(2));
    EXPECT_FALSE(form->AnyTrackChecked());
    Tick({2});
    EXPECT_TRUE(form->AnyTrackChecked());
}

TEST_F(CdRipTest, WithoutADiscThePageIsLocked) {
    Open({DiscTrack::Seconds(1), DiscTrack::Seconds(1)});
    // Another disc in the drive, shorter than its second track: no table of contents can be read.
    std::filesystem::resize_file(dir.File("image/disc.bin"), 10 * kBytesPerFrame);
    WriteFileBytes(cue, ReadFileBytes(cue) + "REM another disc\n");
    form->FillCdTrackGrid();
    EXPECT_EQ(Rows(), 0);
    for (QWidget* control :
         {static_cast<QWidget*>(form->btnStartRip), static_cast<QWidget*>(form->btnStopRip),
          static_cast<QWidget*>(form->txtCdAlbum), static_cast<QWidget*>(form->FreeDbPanel),
          static_cast<QWidget*>(form->RipFormatGroup), static_cast<QWidget*>(form->PanelCdTracks),
          static_cast<QWidget*>(form->txtCdAusgabeOrdner), static_cast<QWidget*>(form->cbTempStringList),
          static_cast<QWidget*>(form->cbReplayGain)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(CdRipTest, ThePageSaysWhyNothingCanBeRippedAndMarksDataTracks) {
    Open({DiscTrack::Frames(80), DiscTrack::Data(120), DiscTrack::Frames(90)});
    EXPECT_FALSE(form->lblCdStatus->isVisibleTo(form.get()));
    EXPECT_TRUE(Cell(1).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(Cell(1).data(Qt::AccessibleDescriptionRole).toString(), "Datenspur: keine Audio-Spur");
    EXPECT_FALSE(Cell(0).data(Qt::FontRole).value<QFont>().italic());
    form->checkAll->trigger();
    EXPECT_EQ((std::vector<bool>{Ticked(0), Ticked(1), Ticked(2)}), (std::vector<bool>{true, false, true}));

    // A disc of data only, then no disc at all, then no drive.
    Open({DiscTrack::Data(120)});
    EXPECT_TRUE(form->lblCdStatus->isVisibleTo(form.get()));
    EXPECT_EQ(form->lblCdStatus->text(), "Keine Audio-CD im Laufwerk");
    std::filesystem::resize_file(dir.File("image/disc.bin"), 0);
    WriteFileBytes(cue, ReadFileBytes(cue) + "REM no disc\n");
    form->FillCdTrackGrid();
    EXPECT_EQ(form->lblCdStatus->text(), "Keine Audio-CD im Laufwerk");
    images.reset();
    images = std::make_unique<ScopedCdImages>(std::vector<std::string>{});
    TCDIn::RefreshDrives();
    form->CdPageShow();
    EXPECT_TRUE(form->lblCdStatus->isVisibleTo(form.get()));
    EXPECT_EQ(form->lblCdStatus->text(), "Kein CD-Laufwerk gefunden");
}

TEST_F(CdRipTest, TitlesAreRenamedInPlaceAndTheRipUsesTheNewTitle) {
    OpenShortDisc();
    form->show();
    QTreeView* grid = form->CdTracksGrid;
    // The open editor; a closed one lingers until it is deleted later.
    const auto editor = [grid]() -> QLineEdit* {
        for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    };
    const auto edit = [&](const QString& text, Qt::Key end) {
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(PumpUntilNotified([&] { return editor() != nullptr; }, 5000));
        editor()->setText(text);
        QTest::keyClick(editor(), end);
        ASSERT_TRUE(PumpUntilNotified([&] { return editor() == nullptr; }, 5000));
    };
    grid->setFocus();
    grid->setCurrentIndex(Cell(1));
    edit("Neuer Titel", Qt::Key_Return);
    EXPECT_EQ(Text(1), "Neuer Titel");
    edit("Verworfen", Qt::Key_Escape);
    EXPECT_EQ(Text(1), "Neuer Titel");
    // A title that cannot name a file is refused with the title check's message.
    edit("a:b", Qt::Key_Return);
    EXPECT_EQ(Text(1), "Neuer Titel");
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Last().text.startsWith("Ein Titel darf keines der folgenden Zeichen enthalten:"));

    // A second, slow click on the selected row opens the editor too; the number column never does.
    const QPoint title = grid->visualRect(Cell(2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, title);
    ASSERT_TRUE(PumpUntilNotified([&] { return editor() != nullptr; }, 5000));
    QTest::keyClick(editor(), Qt::Key_Escape);
    grid->setCurrentIndex(Cell(2, TrackListModel::NumberColumn));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(editor(), nullptr);

    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    Tick({1});
    StartRip();
    EXPECT_TRUE(Exists(Out("02 Neuer Titel.wav")));
}

TEST_F(CdRipTest, TheFormatChoiceShowsItsQualityControl) {
    OpenShortDisc();
    EXPECT_EQ(form->RipFormatGroup->Items(), (QStringList{"MP3", "OGG", "WAVE", "FLAC", "OPUS"}));
    struct Case {
        int item;
        QWidget* shown;  // the one quality control in sight, or none
        QString caption, hint;
    };
    for (const Case& c : {Case{1, form->CdRipOggBitRate, "Ripp- Format: OGG", ""},
                          Case{2, nullptr, "16 Bit - 44100Hz - Stereo",
                               "WAVE Aufnahme in:\r\n16 Bit - 44100hz - Stereo"},
                          Case{3, form->CdRipFlacLevel, "Ripp- Format: FLAC", ""},
                          Case{4, form->CdRipOpusBitRate, "Ripp- Format: OPUS", ""},
                          Case{0, form->CdRipMp3BitRate, "Ripp- Format: MP3", ""}}) {
        form->RipFormatGroup->Button(c.item)->click();
        for (QWidget* quality : form->RipQualityControls())
            EXPECT_EQ(quality->isVisibleTo(form->RipFormatGroup), quality == c.shown)
                << c.item << " " << quality->objectName().toStdString();
        EXPECT_EQ(form->RipFormatGroup->title(), c.caption);
        EXPECT_EQ(form->RipFormatGroup->toolTip(), c.hint);
    }
    // The new controls speak their name and their hint.
    EXPECT_EQ(form->CdRipFlacLevel->accessibleName(), "FLAC Kompression");
    EXPECT_EQ(form->CdRipOpusBitRate->accessibleName(), "Opus Bitrate (kbit/s)");
    EXPECT_FALSE(form->CdRipFlacLevel->toolTip().isEmpty());
    EXPECT_FALSE(form->CdRipOpusBitRate->toolTip().isEmpty());
}

// A FLAC row holds exactly the disc's samples with their MD5 and the track's comments; an Opus row
// decodes to the track's length at 48 kHz; each at the quality the page's control chose.
TEST_F(CdRipTest, FlacAndOpusRowsKeepTheSamplesOrTheLengthAtTheChosenQuality) {
    OpenShortDisc();
    ChooseFolder(out);
    form->txtCdArtist->setText(QStringLiteral("Künstler"));
    form->CdTracks->setData(Cell(1), QStringLiteral("Zwei"), Qt::EditRole);

    form->RipFormatGroup->Button(3)->click();
    form->CdRipFlacLevel->setValue(0);
    Tick({1});
    StartRip();
    const std::string samples = TrackBytes(tracks, 2);
    EXPECT_TRUE(FlacDecoded(Out("02 Zwei.flac")) == samples);
    const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(samples), QCryptographicHash::Md5);
    EXPECT_EQ(Metaflac(Out("02 Zwei.flac"), "--show-md5sum"), md5.toHex().toStdString() + "\n");
    // The track's comments, then its ReplayGain values.
    EXPECT_THAT(Metaflac(Out("02 Zwei.flac"), "--export-tags-to=-"),
                ::testing::StartsWith("ARTIST=Künstler\nTITLE=Zwei\nALBUM=\nTRACKNUMBER=02 \n"
                                      "DESCRIPTION=Ripped with Rova Recorder\nDATE=\nREPLAYGAIN_TRACK_GAIN="));
    const auto fastSize = std::filesystem::file_size(Out("02 Zwei.flac"));
    form->CdRipFlacLevel->setValue(8);
    Tick({1});
    StartRip();
    EXPECT_LT(std::filesystem::file_size(Out("02 Zwei.flac")), fastSize);

    form->RipFormatGroup->Button(4)->click();
    form->CdRipOpusBitRate->setCurrentText(QStringLiteral("24"));
    Tick({0});
    StartRip();
    ExpectValidOpus(Out("01 Titel.opus"));
    EXPECT_EQ(OpusDecodedFrames(Out("01 Titel.opus"), 2), 2u * 48000);
    EXPECT_EQ(ProbeEntry(Out("01 Titel.opus"), "stream_tags=artist"), "Künstler");
    // 24 kbit/s for two seconds, with the headers: far below what the default 128 would give.
    EXPECT_LT(std::filesystem::file_size(Out("01 Titel.opus")), 12000u);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1)}), (std::vector<int>{tmRipped, tmRipped}));
}

// The rip measures the rows as it reads them: each file gets its track's gain and peak and the
// album's, which ffmpeg's ebur128 confirms; with the box cleared the files get none.
TEST_F(CdRipTest, RippedRowsGetReplayGainValuesUnlessTheBoxIsCleared) {
    const std::vector<DiscTrack> disc{DiscTrack::Seconds(3, 1000, 1000), DiscTrack::Noise(3 * 75, 7)};
    Open(disc);
    ChooseFolder(out);
    EXPECT_EQ(form->cbReplayGain->text(), "ReplayGain-Werte schreiben");
    EXPECT_FALSE(form->cbReplayGain->toolTip().isEmpty());
    ASSERT_TRUE(form->cbReplayGain->isChecked());
    form->RipFormatGroup->Button(3)->click();
    Tick({0, 1});
    StartRip();
    const auto lufs = [&](int track) {
        const std::string bytes = TrackBytes(disc, track);
        Pcm pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), bytes.size());
        return MeasureWithFfmpeg(pcm, 44100, dir.File("signal.raw")).integratedLufs;
    };
    for (int track = 1; track <= 2; ++track) {
        SCOPED_TRACE(track);
        const std::string tags = Metaflac(Out(UntitledTrackFile(track, "flac")), "--export-tags-to=-");
        const auto value = [&](const std::string& name) {
            const size_t at = tags.find(name + "=");
            return at == std::string::npos ? std::nan("") : std::stod(tags.substr(at + name.size() + 1));
        };
        EXPECT_NEAR(value("REPLAYGAIN_TRACK_GAIN"), -18.0 - lufs(track), 0.1);
        EXPECT_GT(value("REPLAYGAIN_TRACK_PEAK"), 0.0);
        EXPECT_FALSE(std::isnan(value("REPLAYGAIN_ALBUM_GAIN")));
        EXPECT_FALSE(std::isnan(value("REPLAYGAIN_ALBUM_PEAK")));
    }

    form->cbReplayGain->setChecked(false);
    Tick({0});
    StartRip();
    EXPECT_EQ(Metaflac(Out("01 Titel.flac"), "--export-tags-to=-").find("REPLAYGAIN"), std::string::npos);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
}

TEST_F(CdRipTest, TheChecksComeInOrderAndRipNothing) {
    OpenShortDisc();
    struct Case {
        std::function<void()> prepare;
        MessageKind kind;
        QString text;
    };
    const Case cases[] = {
        {[] {}, MessageKind::Information, "Bitte das Zielverzeichnis angeben!"},
        {[this] { form->txtCdAusgabeOrdner->setText(QString::fromStdString(dir.File("gone/"))); },
         MessageKind::Error,
         "Das angegebene Zielverzeichnis existiert nicht.\r\nVielleicht wurde es zwischenzeitlich gelöscht "
         "oder "
         "umbenannt."},
        {[this] { ChooseFolder(out); }, MessageKind::Information, "Sie haben nichts ausgewählt!"},
        {[this] {
             Tick({0});
             form->CdPlayer().CreateStream(0, 0);  // the player's state once Play made its stream
         },
         MessageKind::Warning, "Bitte stoppen Sie zuerst den CD Player!"},
        // The title check looks at unticked rows too.
        {[this] {
             form->CdPlayer().Stop(0);
             form->CdTracks->SetTitle(2, QStringLiteral("Wer?"));
         },
         MessageKind::Error, ""},
    };
    for (const Case& c : cases) {
        messages.Clear();
        c.prepare();
        StartRip();
        ASSERT_EQ(messages.Shown().size(), 1u) << c.text.toStdString();
        EXPECT_EQ(messages.Last().kind, c.kind);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(messages.Last().text, c.text);
        }
    }
    EXPECT_EQ(Mark(2), tmBadTitle);
    EXPECT_EQ(Mark(0), tmNone);
    EXPECT_EQ(form->txtCdAusgabeOrdner->text().toStdString(), out + "/");
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(CdRipTest, TickedRowsBecomeTaggedMp3FilesAndAPlaylist) {
    OpenShortDisc();
    ChooseFolder(out);
    form->txtCdAlbum->setText(QStringLiteral("Live/Best"));
    form->txtCdArtist->setText(QStringLiteral("A:B"));
    form->txtCdYear->setText(QStringLiteral("1999"));
    form->CdRipMp3BitRate->setCurrentText(QStringLiteral("192"));
    form->cbTempStringList->setChecked(true);
    form->CdTracks->SetTitle(2, QStringLiteral("Dritter"));
    Tick({0, 2});
    QStringList labels;
    QStringList details;
    While([this] { StartRip(); },
          [&] {
              if (form->Form2->isVisible() && !labels.contains(form->Form2->lblFormModal->text()))
                  labels << form->Form2->lblFormModal->text();
              if (form->Form2->isVisible() && !form->Form2->lblRipDetails->text().isEmpty())
                  details << form->Form2->lblRipDetails->text();
              return false;
          });
    EXPECT_EQ(labels, (QStringList{"Ripp: Titel", "Ripp: Dritter"}));
    ASSERT_FALSE(details.isEmpty());
    for (const QString& shown : details)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Titel [12] von 2 · gesamt \\d+ %\nVergangen \\d+:\\d\\d"))
                        .match(shown)
                        .hasMatch())
            << shown.toStdString();
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_NEAR(ProbeSeconds(Out("01 Titel.mp3")), 2.0, 0.06);
    EXPECT_NEAR(ProbeSeconds(Out("03 Dritter.mp3")), 1.5, 0.06);
    EXPECT_FALSE(Exists(Out("02 Titel.mp3")));
    EXPECT_EQ(ProbeTag(Out("03 Dritter.mp3"), "title"), "Dritter");
    EXPECT_EQ(ProbeTag(Out("03 Dritter.mp3"), "artist"), "A:B");
    EXPECT_EQ(ProbeTag(Out("03 Dritter.mp3"), "album"), "Live/Best");
    EXPECT_EQ(ProbeTag(Out("03 Dritter.mp3"), "date"), "1999");
    EXPECT_EQ(ProbeTag(Out("03 Dritter.mp3"), "comment"), "Ripped with Rova Recorder");
    EXPECT_EQ(std::atoi(ProbeTag(Out("03 Dritter.mp3"), "track").c_str()), 3);
    EXPECT_EQ(ProbeEntry(Out("01 Titel.mp3"), "stream=bit_rate"), "192000");
    EXPECT_EQ(ReadFileBytes(Out("MP3 Playlist Live-Best A-B.m3u")), "01 Titel.mp3\r\n03 Dritter.mp3\r\n");
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1), Mark(2)}), (std::vector<int>{tmRipped, tmNone, tmRipped}));
    EXPECT_FALSE(Ticked(0) || Ticked(2));
    EXPECT_TRUE(form->btnStartRip->isEnabled());
    EXPECT_FALSE(form->btnStopRip->isEnabled());
    EXPECT_TRUE(form->cbShowCdDrives->isEnabled());
}

TEST_F(CdRipTest, OggCarriesTheTrackNumberWithItsBlankAndQualityHundredIsNinety) {
    OpenShortDisc();
    ChooseFolder(out);
    form->RipFormatGroup->Button(1)->click();
    for (const int quality : {100, 90}) {
        form->CdRipOggBitRate->setValue(quality);
        Tick({1});
        StartRip();
        const auto comments = RunCommand({"vorbiscomment", "-l", Out("02 Titel.ogg")});
        EXPECT_THAT(comments.out, ::testing::StartsWith("ARTIST=\nTITLE=Titel\nALBUM=\nTRACKNUMBER=02 \n"
                                                        "DESCRIPTION=Ripped with Rova Recorder\nDATE=\n"
                                                        "REPLAYGAIN_TRACK_GAIN="));
        // libvorbis announces quality 0.9 as 320 kbit/s (1.0 would be 500).
        const auto info = RunCommand({"ogginfo", Out("02 Titel.ogg")});
        EXPECT_NE(info.out.find("Nominal bitrate: 320.0"), std::string::npos) << info.out;
    }
}

TEST_F(CdRipTest, ADataTrackIsRefusedOnAbortAndRippedOnIgnore) {
    Open({DiscTrack::Frames(80), DiscTrack::Data(120), DiscTrack::Frames(90)});
    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    form->cbTempStringList->setChecked(true);
    form->checkAll->trigger();
    Tick({1});  // "Alle markieren" leaves data tracks out
    messages.Answer(MessageAnswer::Abort);
    StartRip();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().buttons, MessageButtons::AbortIgnore);
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Last().text,
              "Track Nr. 2 als Daten- und nicht als Audio- Spur erkannt!\r\nEs kann sein das es sich um eine "
              "selbstgebrannte CD handelt. In dem Fall klicken Sei auf Ignorieren\r\num mit dem rippen "
              "fortzufahren, andernfalls brechen Sie den Vorgang ab.");
    EXPECT_TRUE(Exists(Out("01 Titel.wav")));
    EXPECT_FALSE(Exists(Out("03 Titel.wav")));
    EXPECT_FALSE(Exists(Out("WAVE Playlist  .m3u")));
    EXPECT_EQ(Mark(1), tmStopped);
    EXPECT_FALSE(Ticked(1));
    EXPECT_TRUE(Ticked(2));

    messages.Clear();
    messages.Answer(MessageAnswer::Ignore);
    Tick({1});
    StartRip();
    ASSERT_EQ(messages.Shown().size(), 1u) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(std::filesystem::file_size(Out("02 Titel.wav")), 44u + 120u * kBytesPerFrame);
    EXPECT_EQ(ReadFileBytes(Out("02 Titel.wav")).substr(44), TrackBytes(tracks, 2));
    EXPECT_EQ((std::vector<int>{Mark(1), Mark(2)}), (std::vector<int>{tmRipped, tmRipped}));
    EXPECT_EQ(ReadFileBytes(Out("WAVE Playlist  .m3u")), "01 Titel.wav\r\n02 Titel.wav\r\n03 Titel.wav\r\n");
}

TEST_F(CdRipTest, AbbrechenDuringTheSecondRowStopsItAtOnceAndSkipsTheRest) {
    Open({DiscTrack::Seconds(1), DiscTrack::Seconds(120), DiscTrack::Seconds(1), DiscTrack::Seconds(1)});
    ChooseFolder(out);
    form->cbTempStringList->setChecked(true);
    form->checkAll->trigger();
    bool closeRefused = false;
    int progressSeen = 0;
    QElapsedTimer sinceCancel;
    qint64 stoppedAfterMs = -1;
    // The rip is over when the click on Start Rip returns.
    While([this] { StartRip(); },
          [&] {
              if (sinceCancel.isValid()) return true;
              if (form->Ripper->CurrentRow() != 1 || !form->Form2->isVisible()) return false;
              // The gauge moves while the window's loop runs.
              progressSeen = form->Form2->CdRippProgress->value();
              if (progressSeen < 3) return false;
              form->Form2->close();
              closeRefused = form->Form2->isVisible();
              sinceCancel.start();
              form->Form2->btnCencelModal->click();
              return false;
          });
    if (sinceCancel.isValid()) stoppedAfterMs = sinceCancel.elapsed();
    EXPECT_TRUE(closeRefused);
    EXPECT_GE(progressSeen, 3);
    ASSERT_GE(stoppedAfterMs, 0);
    RecordProperty("StoppedAfterMilliseconds", static_cast<int>(stoppedAfterMs));
    EXPECT_LT(stoppedAfterMs, 1000);
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1), Mark(2), Mark(3)}),
              (std::vector<int>{tmRipped, tmStopped, tmNone, tmNone}));
    EXPECT_TRUE(Ticked(2) && Ticked(3));
    EXPECT_FALSE(Exists(Out("02 Titel.mp3")));
    EXPECT_FALSE(Exists(Out("03 Titel.mp3")));
    EXPECT_EQ(ReadFileBytes(Out("MP3 Playlist  .m3u")), "01 Titel.mp3\r\n");
    EXPECT_TRUE(form->btnStartRip->isEnabled());
}

// Between tracks ripped one after another (WAV has no encoder to run at once) the loop pauses; the
// page stays locked there, and Start Rip starts no rip inside the running one.
TEST_F(CdRipTest, ThePageStaysLockedBetweenTracksUntilTheRipIsOver) {
    // Long enough for the dialog of each track to be seen.
    Open({DiscTrack::Seconds(60), DiscTrack::Seconds(60)});
    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    form->cbTempStringList->setChecked(true);
    Tick({0, 1});
    int dialogsShown = 0;
    bool dialogWasShown = false;
    int pausesSeen = 0;
    While([this] { StartRip(); },
          [&] {
              const bool shown = form->Form2->isVisible();
              if (shown && !dialogWasShown) ++dialogsShown;
              dialogWasShown = shown;
              if (shown || dialogsShown == 0 || !form->Ripper->Running()) return false;
              ++pausesSeen;
              EXPECT_FALSE(form->btnStartRip->isEnabled());
              EXPECT_TRUE(form->btnStopRip->isEnabled());
              EXPECT_FALSE(form->cbShowCdDrives->isEnabled());
              form->btnStartRip->click();
              form->btnStartRipClick();
              return false;
          });
    EXPECT_GT(pausesSeen, 0);
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(ReadFileBytes(Out("WAVE Playlist  .m3u")), "01 Titel.wav\r\n02 Titel.wav\r\n");
    EXPECT_TRUE(form->btnStartRip->isEnabled());
    EXPECT_FALSE(form->btnStopRip->isEnabled());
}

TEST_F(CdRipTest, ClosingTheWindowDuringARipEndsItAndLeavesNoHalfFile) {
    Open({DiscTrack::Seconds(1), DiscTrack::Seconds(120), DiscTrack::Seconds(1)});
    ChooseFolder(out);
    form->checkAll->trigger();
    While([this] { StartRip(); },
          [this] {
              if (form->Ripper->CurrentRow() != 1 || !form->Form2->isVisible() ||
                  form->Form2->CdRippProgress->value() < 3)
                  return false;
              form->close();
              return true;
          });
    EXPECT_FALSE(form->Form2->isVisible());
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1), Mark(2)}), (std::vector<int>{tmRipped, tmStopped, tmNone}));
    EXPECT_TRUE(Ticked(2));
    EXPECT_FALSE(Exists(Out("03 Titel.mp3")));
    // A track that did not finish leaves nothing behind.
    EXPECT_FALSE(Exists(Out("02 Titel.mp3")));
    EXPECT_TRUE(Exists(Out("01 Titel.mp3")));
}

// A memory stick plugged in during a rip must not cost the rest of it: the tracks are read again
// once the rip is over.
TEST_F(CdRipTest, ADeviceArrivingDuringARipIsHandledWhenTheRipIsOver) {
    Open({DiscTrack::Seconds(1), DiscTrack::Seconds(20), DiscTrack::Seconds(1)});
    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    form->cbTempStringList->setChecked(true);
    form->txtCdAlbum->setText(QStringLiteral("Album"));
    form->CdTracks->SetTitle(2, QStringLiteral("Dritter"));
    form->checkAll->trigger();
    bool arrived = false;
    While([this] { StartRip(); },
          [&] {
              if (form->Ripper->CurrentRow() != 1 || !form->Form2->isVisible()) return false;
              form->WMDeviceChange();
              arrived = true;
              EXPECT_EQ(Rows(), 3);
              EXPECT_EQ(form->txtCdAlbum->text(), QStringLiteral("Album"));
              return true;
          });
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(ReadFileBytes(Out("02 Titel.wav")).substr(44), TrackBytes(tracks, 2));
    EXPECT_EQ(ReadFileBytes(Out("03 Dritter.wav")).substr(44), TrackBytes(tracks, 3));
    EXPECT_EQ(ReadFileBytes(Out("WAVE Playlist Album .m3u")),
              "01 Titel.wav\r\n02 Titel.wav\r\n03 Dritter.wav\r\n");
    // Read again afterwards: fresh rows.
    EXPECT_EQ(Text(2), QStringLiteral("Titel"));
    EXPECT_TRUE(form->txtCdAlbum->text().isEmpty());
    EXPECT_TRUE(form->btnStartRip->isEnabled());
}

TEST_F(CdRipTest, ATrackWhoseFileCannotBeCreatedIsMarkedAndTheNextIsRipped) {
    OpenShortDisc();
    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    form->cbTempStringList->setChecked(true);
    // A folder where the file should go: no user, not even root, can create the file.
    std::filesystem::create_directory(Out("01 Titel.wav"));
    Tick({0, 1});
    StartRip();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Last().text.toStdString(), "Die Datei \u201E01 Titel.wav\u201C kann im Ordner \u201E" +
                                                      out +
                                                      "\u201C nicht angelegt werden: Unter diesem Namen gibt "
                                                      "es schon einen Ordner.");
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1)}), (std::vector<int>{tmStopped, tmRipped}));
    EXPECT_TRUE(Ticked(0));
    EXPECT_EQ(ReadFileBytes(Out("WAVE Playlist  .m3u")), "02 Titel.wav\r\n");

    // The window's WAV file holds exactly what cd-paranoia reads from the same image.
    const std::string ours = ReadFileBytes(Out("02 Titel.wav"));
    ASSERT_EQ(ours.size(), 44 + 151u * kBytesPerFrame);
    EXPECT_TRUE(ours.substr(44) == CdParanoiaTrackPcm(cue, 2, dir.File("theirs.wav")));
}

TEST_F(CdRipTest, NoiseLikeDiscsRipToTheirExactBytes) {
    for (const NamedDisc& disc : NoiseLikeDiscs()) {
        Open(disc.tracks);
        ChooseFolder(out);
        form->RipFormatGroup->Button(2)->click();
        form->checkAll->trigger();
        StartRip();
        EXPECT_TRUE(messages.Shown().empty())
            << disc.name << ": " << messages.Texts().join('|').toStdString();
        EXPECT_EQ(TracksRippedInexactly(out, disc.tracks), "") << disc.name;
    }
}

TEST_F(CdRipTest, SectorsThatCannotBeReadMarkTheRowAndAreReported) {
    Open({DiscTrack::Seconds(1), DiscTrack::Seconds(30, 0, 0)});
    ChooseFolder(out);
    form->RipFormatGroup->Button(2)->click();
    Tick({1});
    // A scratched disc is no disc change, but the image cut short below would be one to the
    // window's device watch.
    delete form->DeviceWatch;
    form->DeviceWatch = nullptr;
    // Once the track's run has started, its last ten seconds become unreadable.
    While([this] { StartRip(); },
          [this] {
              if (!form->Form2->isVisible()) return false;
              std::filesystem::resize_file(dir.File("image/disc.bin"), (75 + 20 * 75) * kBytesPerFrame);
              return true;
          });
    ASSERT_EQ(messages.Shown().size(), 1u);
    const int unreadable = form->CDRippIn->UnreadableSectors();
    EXPECT_GT(unreadable, 0);
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Last().text, QStringLiteral("Track Nr. 2: %1 Sektoren konnten auch nach mehreren "
                                                   "Leseversuchen nicht gelesen werden.\r\nDie Datei ist "
                                                   "unvollständig.")
                                        .arg(unreadable));
    EXPECT_EQ(Mark(1), tmStopped);
    EXPECT_TRUE(Ticked(1));
}

// A folder that takes no file is said once, in German, with the folder and the reason; the rip
// ends there.
TEST_F(CdRipTest, AFolderThatTakesNoFileIsOneMessageAndEndsTheRip) {
    OpenShortDisc();
    const UnwritableFolder locked(dir.File("locked"));
    if (!locked.Refuses()) GTEST_SKIP() << "this file system lets every file be created";
    ChooseFolder(locked.Path());
    form->cbTempStringList->setChecked(true);
    form->checkAll->trigger();
    StartRip();
    ASSERT_EQ(messages.Shown().size(), 1u) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(messages.Last().text.toStdString(), "Die Datei \u201E01 Titel.mp3\u201C kann im Ordner \u201E" +
                                                      locked.Path() +
                                                      "\u201C nicht angelegt werden: Keine "
                                                      "Berechtigung.");
    EXPECT_EQ((std::vector<int>{Mark(0), Mark(1), Mark(2)}), (std::vector<int>{tmStopped, tmNone, tmNone}));
    EXPECT_TRUE(Ticked(1) && Ticked(2));
    EXPECT_TRUE(form->btnStartRip->isEnabled());
}

}  // namespace
}  // namespace rova::test
