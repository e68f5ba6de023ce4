#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QScreen>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "SettingsRun.h"
#include "app/DefaultFolders.h"
#include "app/Accessibility.h"
#include "app/ExtraSettings.h"
#include "platform/MainThread.h"
#include "platform/XmlSettingsValues.h"
#include "support/DiscImage.h"
#include "support/PulseFixture.h"

namespace rova {
namespace {

// The window starts as on a machine with one capture device.
class SettingsFile : public testing::Test {
protected:
    test::CaptureDevices devices;
};

// The values of the nineteen stored controls, in the file's order.
QStringList StoredValues(const TForm1& form) {
    return {QString::number(form.cbBitRate->currentIndex()),
            QString::number(form.cbHerz->currentIndex()),
            QString::number(form.OggCompression->value()),
            form.txtSaveFile->text(),
            form.txtCdAusgabeOrdner->text(),
            QString::number(form.RipFormatGroup->ItemIndex()),
            QString::number(form.cbRecordSource->currentIndex()),
            QString::number(form.rgFormat->ItemIndex()),
            QString::number(form.CdRipMp3BitRate->currentIndex()),
            QString::number(form.CdRipOggBitRate->value()),
            QString::number(form.cbUseProxy->isChecked()),
            form.txtProxyUserName->text(),
            form.txtProxyServer->text(),
            form.txtProxyPort->text(),
            QString::number(form.cbTempStringList->isChecked()),
            QString::number(form.cbFreeDbServer->currentIndex()),
            QString::number(form.cbShowCdDrives->currentIndex()),
            QString::number(form.cbDirectSoundInput->isChecked()),
            QString::number(form.cbWaveSoundInput->isChecked())};
}

bool ProxyFieldsEnabled(const TForm1& form) {
    for (const QLineEdit* edit :
         {form.txtProxyServer, form.txtProxyUserName, form.txtProxyPort, form.txtProxyPasswort})
        if (!edit->isEnabledTo(form.FreeDbPanel)) return false;
    return true;
}

// What the rest of the start-up would find on a machine with input lines and CD drives.
void LinesAndDrives(TForm1& form) {
    form.EnsureCdPage();
    form.cbRecordSource->addItems({"Mikrofon", "Line-In", "Stereomix"});
    form.cbShowCdDrives->addItems({"A: Laufwerk 1", "B: Laufwerk 2"});
}

// "{W}", "{H}", "{PPI}" and "{NormPos}" stand for what the screen and the window give.
std::string Expand(std::string text, const TForm1& form) {
    const QRect frame = form.frameGeometry();
    const QSize screen = form.screen()->geometry().size();
    const std::pair<std::string, QString> fields[] = {
        {"{W}", QString::number(screen.width())},
        {"{H}", QString::number(screen.height())},
        {"{PPI}", QString::number(qRound(form.screen()->logicalDotsPerInch()))},
        {"{Music}", DefaultRipFolder()},
        {"{NormPos}", QStringLiteral("%1,%2,%3,%4")
                          .arg(frame.left())
                          .arg(frame.top())
                          .arg(frame.left() + frame.width())
                          .arg(frame.top() + frame.height())},
    };
    for (const auto& [field, value] : fields)
        for (size_t at; (at = text.find(field)) != std::string::npos;)
            text.replace(at, field.size(), value.toStdString());
    return text;
}

std::string SettingsWith(const std::string& values) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <RovaRecorder>\r\n" +
           values + "  </RovaRecorder>\r\n</Configuration>\r\n";
}

TEST_F(SettingsFile, FirstStartWritesEveryValueInOrder) {
    test::SettingsRun run;
    auto form = run.Start();
    const std::string expected = Expand(test::ReadFileBytes(std::string(std::getenv("ROVA_SOURCE_DIR")) +
                                                            "/tests/app/fixtures/RecConfig-first-start.xml"),
                                        *form);
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(run.Settings(), expected);
}

TEST_F(SettingsFile, WithoutAStoredFolderTheMusicFolderIsOfferedAndMadeOnFirstUse) {
    test::TempDir home;
    test::ScopedEnvironment desktop({{"HOME", home.Path()}, {"XDG_CONFIG_HOME", home.File(".config")}});
    std::filesystem::create_directories(home.File(".config"));
    test::WriteFileBytes(home.File(".config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    test::SettingsRun run;
    auto form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_EQ(form->txtSaveFile->text().toStdString(), home.File("Musik/Aufnahmen/"));
    EXPECT_EQ(form->txtCdAusgabeOrdner->text().toStdString(), home.File("Musik/"));
    EXPECT_FALSE(std::filesystem::exists(home.File("Musik")));

    form->rgFormat->SetItemIndex(2);
    form->cbTimeEdit->click();
    form->TimeEdit->setText("00:00:01");
    form->btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form->btnStartRecord->isEnabled(); }, 30000));
    EXPECT_TRUE(run.Messages.Shown().empty()) << run.Messages.Texts().join('|').toStdString();
    EXPECT_FALSE(std::filesystem::is_empty(home.File("Musik/Aufnahmen")));

    // Once a folder is stored it wins.
    form->txtCdAusgabeOrdner->setText("/srv/rips/");
    test::SettingsRun::Exit(std::move(form));
    form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_EQ(form->txtCdAusgabeOrdner->text(), "/srv/rips/");
    EXPECT_EQ(form->txtSaveFile->text().toStdString(), home.File("Musik/Aufnahmen/"));
    test::SettingsRun::Exit(std::move(form));
}

TEST_F(SettingsFile, EveryStoredValueAndThePositionComeBack) {
    test::PulseFixture pulse;  // for DirectSound capture
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    // The default device records from a source the server does not have, so it has no lines of
    // its own: the test's lines stay.
    test::ScopedEnvironment noSource;
    noSource.Set("PULSE_SOURCE", "rova_no_source");
    test::SettingsRun run;
    auto form = run.Start(LinesAndDrives);
    const QStringList design = StoredValues(*form);
    form->cbBitRate->setCurrentIndex(5);
    form->cbHerz->setCurrentIndex(1);
    form->OggCompression->setValue(70);
    form->txtSaveFile->setText(QString::fromUtf8("/home/jürgen/Записи/録音"));
    form->txtCdAusgabeOrdner->setText("/musik/R&B <live>");
    form->RipFormatGroup->SetItemIndex(2);
    form->cbRecordSource->setCurrentIndex(1);
    form->rgFormat->SetItemIndex(1);
    form->CdRipMp3BitRate->setCurrentIndex(3);
    form->CdRipOggBitRate->setValue(80);
    form->cbUseProxy->setChecked(true);
    form->txtProxyUserName->setText("anna");
    form->txtProxyServer->setText("proxy.example.org");
    form->txtProxyPort->setText("3128");
    form->cbTempStringList->setChecked(true);
    form->cbFreeDbServer->setCurrentIndex(5);
    form->cbShowCdDrives->setCurrentIndex(1);
    form->cbDirectSoundInput->setChecked(true);
    form->resize(600, 340);
    form->move(123, 77);
    const QStringList changed = StoredValues(*form);
    for (int i = 0; i < design.size(); ++i) EXPECT_NE(changed[i], design[i]) << "value " << i << " unchanged";
    test::SettingsRun::Exit(std::move(form));

    form = run.Start(LinesAndDrives);
    EXPECT_EQ(StoredValues(*form), changed);
    EXPECT_EQ(form->pos(), QPoint(123, 77));
    EXPECT_EQ(form->size(), QSize(600, 340)) << "the size comes back from the extra settings";
    // Restored through the setters, so the handlers ran: the Ogg quality shows for OGG, the
    // proxy fields are enabled, the DirectSound source exists.
    EXPECT_FALSE(form->OggCompression->isHidden());
    EXPECT_TRUE(ProxyFieldsEnabled(*form));
    EXPECT_NE(form->DXSource, nullptr);
    EXPECT_EQ(form->WaveInSource, nullptr);
    EXPECT_TRUE(run.Messages.Shown().empty()) << run.Messages.Last().text.toStdString();
}

// FLAC and Opus are choices older copies of the program do not know: RecConfig.xml keeps the
// classic format chosen last, and the new choice and the qualities live in RovaExtras.ini, for the
// Record page and the CD page each under their own keys.
TEST_F(SettingsFile, NewFormatsAndTheirQualityLiveBesideTheClassicFile) {
    struct Page {
        TRadioGroup* TForm1::*formats;
        QSpinBox* TForm1::*flacLevel;
        QComboBox* TForm1::*opusBitRate;
        std::string storedTag;
        QString formatKey, flacLevelKey, opusBitRateKey;
    };
    const Page pages[] = {
        {&TForm1::rgFormat, &TForm1::FlacLevel, &TForm1::cbOpusBitRate, "<rgFormat_ItemIndex>", "Record/Format",
         "Flac/Level", "Opus/BitRate"},
        {&TForm1::RipFormatGroup, &TForm1::CdRipFlacLevel, &TForm1::CdRipOpusBitRate, "<RipFormatGroup_ItemIndex>",
         "Rip/Format", "Rip/FlacLevel", "Rip/OpusBitRate"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.storedTag);
        test::SettingsRun run;
        const auto storedIndex = [&] {
            const std::string text = run.Settings();
            const auto at = text.find(page.storedTag);
            return at == std::string::npos ? std::string() : text.substr(at + page.storedTag.size(), 1);
        };
        const auto extras = [&] {
            return QSettings(QString::fromStdString(run.AppFiles.Folder().File("RovaExtras.ini")),
                             QSettings::IniFormat);
        };
        // Both pages as shown: the CD page's controls are made when it is first shown.
        const auto start = [&run] {
            auto started = run.Start();
            test::SettingsRun::ShowCdPage(*started);
            return started;
        };
        auto form = start();
        ((*form).*page.formats)->SetItemIndex(1);
        test::SettingsRun::Exit(std::move(form));

        form = start();
        ((*form).*page.formats)->SetItemIndex(3);
        ((*form).*page.flacLevel)->setValue(8);
        ((*form).*page.opusBitRate)->setCurrentText("64");
        test::SettingsRun::Exit(std::move(form));
        EXPECT_EQ(storedIndex(), "1");
        EXPECT_EQ(extras().value(page.formatKey).toString(), "flac");
        EXPECT_EQ(extras().value(page.flacLevelKey).toInt(), 8);
        EXPECT_EQ(extras().value(page.opusBitRateKey).toInt(), 64);

        form = start();
        EXPECT_EQ(((*form).*page.formats)->ItemIndex(), 3);
        EXPECT_FALSE(((*form).*page.flacLevel)->isHidden());
        EXPECT_EQ(((*form).*page.flacLevel)->value(), 8);
        EXPECT_EQ(((*form).*page.opusBitRate)->currentText(), "64");
        ((*form).*page.formats)->SetItemIndex(4);
        test::SettingsRun::Exit(std::move(form));
        EXPECT_EQ(storedIndex(), "1");
        EXPECT_EQ(extras().value(page.formatKey).toString(), "opus");

        form = start();
        EXPECT_EQ(((*form).*page.formats)->ItemIndex(), 4);
        ((*form).*page.formats)->SetItemIndex(2);
        test::SettingsRun::Exit(std::move(form));
        EXPECT_EQ(storedIndex(), "2");
        EXPECT_FALSE(extras().contains(page.formatKey));
        form = start();
        EXPECT_EQ(((*form).*page.formats)->ItemIndex(), 2);
        test::SettingsRun::Exit(std::move(form));
    }
}

// The ReplayGain choice is on until the user clears it, and kept in RovaExtras.ini only.
TEST_F(SettingsFile, TheReplayGainChoiceLivesBesideTheClassicFile) {
    test::SettingsRun run;
    auto form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_TRUE(form->cbReplayGain->isChecked());
    form->cbReplayGain->setChecked(false);
    test::SettingsRun::Exit(std::move(form));
    const QSettings extras(QString::fromStdString(run.AppFiles.Folder().File("RovaExtras.ini")), QSettings::IniFormat);
    EXPECT_FALSE(extras.value("Rip/ReplayGain", true).toBool());
    EXPECT_EQ(run.Settings().find("ReplayGain"), std::string::npos);

    form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_FALSE(form->cbReplayGain->isChecked());
    test::SettingsRun::Exit(std::move(form));
}

// The CD page is made when it is first shown (here by the keyboard): what the settings restored at
// the start waits until then and goes in through the controls' handlers; the drive and its disc
// are listed. A start that never shows the page keeps the stored values as they were.
TEST_F(SettingsFile, TheCdPageMadeAtItsFirstShowGetsTheRestoredValuesAndItsDrive) {
    test::TempDir disc;
    const test::ScopedCdImages drive(
        {test::WriteDiscImage(disc.Path(), {test::DiscTrack::Seconds(2), test::DiscTrack::Seconds(3)})});
    test::SettingsRun run;
    const std::string stored = SettingsWith(
        "    <txtCdAusgabeOrdner_Text>/srv/rips/</txtCdAusgabeOrdner_Text>\r\n"
        "    <RipFormatGroup_ItemIndex>1</RipFormatGroup_ItemIndex>\r\n"
        "    <CdRipOggBitRate_Value>" + FloatText(80).toStdString() + "</CdRipOggBitRate_Value>\r\n"
        "    <cbUseProxy_Checked>TRUE</cbUseProxy_Checked>\r\n"
        "    <txtProxyServer_Text>proxy.example.org</txtProxyServer_Text>\r\n"
        "    <cbTempStringList_Checked>TRUE</cbTempStringList_Checked>\r\n"
        "    <cbFreeDbServer_ItemIndex>3</cbFreeDbServer_ItemIndex>\r\n");
    run.WriteSettings(stored);
    OpenExtraSettings()->setValue(QStringLiteral("Rip/Format"), QStringLiteral("flac"));
    OpenExtraSettings()->setValue(QStringLiteral("Rip/FlacLevel"), 7);
    OpenExtraSettings()->setValue(QStringLiteral("Rip/ReplayGain"), false);

    auto form = run.Start();
    EXPECT_TRUE(form->CdPage->findChildren<QWidget*>().isEmpty()) << "the CD page is made at the start";
    QTest::keyClick(form->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->CdPage);
    EXPECT_EQ(form->txtCdAusgabeOrdner->text(), "/srv/rips/");
    EXPECT_EQ(form->RipFormatGroup->ItemIndex(), 3) << "the extra settings' format after the classic one";
    EXPECT_EQ(form->RipFormatGroup->title(), "Ripp- Format: FLAC") << "its handler ran";
    EXPECT_FALSE(form->CdRipFlacLevel->isHidden());
    EXPECT_EQ(form->CdRipFlacLevel->value(), 7);
    EXPECT_EQ(form->CdRipOggBitRate->value(), 80);
    EXPECT_TRUE(form->cbUseProxy->isChecked());
    EXPECT_TRUE(ProxyFieldsEnabled(*form)) << "the switch's handler ran";
    EXPECT_EQ(form->txtProxyServer->text(), "proxy.example.org");
    EXPECT_EQ(form->txtProxyPort->text(), "8080");
    EXPECT_TRUE(form->cbTempStringList->isChecked());
    EXPECT_FALSE(form->cbReplayGain->isChecked());
    EXPECT_EQ(form->cbFreeDbServer->currentIndex(), 3);
    EXPECT_EQ(form->cbShowCdDrives->count(), 1);
    EXPECT_EQ(form->CdTracks->Rows(), 2);
    EXPECT_TRUE(form->btnStartRip->isEnabled());
    EXPECT_EQ(SpokenName(form->txtCdAlbum), "Album");
    form->cbTempStringList->setChecked(false);
    test::SettingsRun::Exit(std::move(form));
    EXPECT_NE(run.Settings().find("<cbTempStringList_Checked>FALSE<"), std::string::npos) << run.Settings();

    // Never shown: what was stored stays, the extra settings as well.
    run.WriteSettings(stored);
    test::SettingsRun::Exit(run.Start());
    const std::string kept = run.Settings();
    for (const char* value : {"<txtCdAusgabeOrdner_Text>/srv/rips/<", "<RipFormatGroup_ItemIndex>1<",
                              "<cbUseProxy_Checked>TRUE<", "<txtProxyServer_Text>proxy.example.org<",
                              "<txtProxyPort_Text>8080<", "<cbFreeDbServer_ItemIndex>3<"})
        EXPECT_NE(kept.find(value), std::string::npos) << value << "\n" << kept;
    EXPECT_EQ(OpenExtraSettings()->value(QStringLiteral("Rip/Format")).toString(), "flac");
    EXPECT_EQ(OpenExtraSettings()->value(QStringLiteral("Rip/FlacLevel")).toInt(), 7);
    EXPECT_TRUE(run.Messages.Shown().empty()) << run.Messages.Texts().join('|').toStdString();
}

TEST_F(SettingsFile, PositionByResolutionAndPixelsPerInch) {
    struct Case {
        const char* name;
        std::string values;
        bool moved;
        QPoint position;
    };
    const Case cases[] = {
        {"another resolution: the plain one",
         "    <PixelsPerInch>{PPI}</PixelsPerInch>\r\n"
         "    <NormPos_1280x1024_>300,200,1000,800</NormPos_1280x1024_>\r\n"
         "    <NormPos>40,50,800,600</NormPos>\r\n",
         true,
         {40, 50}},
        {"this resolution: its own",
         "    <NormPos>40,50,800,600</NormPos>\r\n"
         "    <NormPos_{W}x{H}_>60,70,800,600</NormPos_{W}x{H}_>\r\n",
         true,
         {60, 70}},
        {"numbers that do not convert: where it is", "    <NormPos>x,y,800,600</NormPos>\r\n", true, {0, 0}},
        {"off every screen: not moved", "    <NormPos>-5000,-5000,-4000,-4000</NormPos>\r\n", false, {}},
        {"other pixels per inch: not moved",
         "    <PixelsPerInch>144</PixelsPerInch>\r\n"
         "    <NormPos>40,50,800,600</NormPos>\r\n",
         false,
         {}},
    };
    for (const Case& c : cases) {
        test::SettingsRun run;
        QPoint before;
        auto form = run.Start([&](TForm1& created) {
            created.move(0, 0);
            // Small enough that each stored position keeps it whole on the screen.
            OpenExtraSettings()->setValue(QStringLiteral("Window/Size"), QSize(600, 320));
            run.WriteSettings(
                Expand(SettingsWith(c.values + "    <cbHerz_ItemIndex>1</cbHerz_ItemIndex>\r\n"), created));
            before = created.pos();
        });
        EXPECT_EQ(form->pos(), c.moved ? c.position : before) << c.name;
        EXPECT_EQ(form->cbHerz->currentIndex(), 1) << c.name << ": the values are restored in any case";
        const std::string current = Expand("<NormPos_{W}x{H}_>{NormPos}</NormPos_{W}x{H}_>", *form);
        test::SettingsRun::Exit(std::move(form));
        const std::string written = run.Settings();
        EXPECT_NE(written.find(current), std::string::npos) << c.name << "\n" << written;
        if (c.values.find("1280x1024") != std::string::npos) {
            EXPECT_NE(written.find("<NormPos_1280x1024_>300,200,1000,800</NormPos_1280x1024_>"),
                      std::string::npos)
                << "another resolution's position stays";
        }
    }
}

TEST_F(SettingsFile, ValuesAsEarlierVersionsAndHandsWroteThem) {
    struct Case {
        const char* values;
        bool proxy;
        bool playlist;
        int oggQuality;
        int sampleRate;
        const char* port;
    };
    const Case cases[] = {
        {"<cbUseProxy_Checked>yes</cbUseProxy_Checked>"
         "<cbTempStringList_Checked>YES</cbTempStringList_Checked>",
         true, true, 40, 0, "8080"},
        {"<cbUseProxy_Checked>TRUE</cbUseProxy_Checked>"
         "<cbTempStringList_Checked>Y</cbTempStringList_Checked>"
         "<OggCompression_Value>00000000000000C80540</OggCompression_Value>",
         true, true, 100, 0, "8080"},
        {"<cbTempStringList_Checked>1</cbTempStringList_Checked>"
         "<OggCompression_Value>zz</OggCompression_Value>"
         "<txtProxyPort_Text/>",
         false, true, 40, 0, ""},
        {"<cbUseProxy_Checked>ja</cbUseProxy_Checked>"
         "<cbTempStringList_Checked>no</cbTempStringList_Checked>"
         "<OggCompression_Value>00000000000000C805</OggCompression_Value>"
         "<cbHerz_ItemIndex>1</cbHerz_ItemIndex>",
         false, false, 40, 1, "8080"},
        // A newer form layout than this one: nothing restored.
        {"<FormVersion>-1</FormVersion>"
         "<cbUseProxy_Checked>TRUE</cbUseProxy_Checked>"
         "<cbHerz_ItemIndex>1</cbHerz_ItemIndex>",
         false, false, 40, 0, "8080"},
    };
    for (const Case& c : cases) {
        test::SettingsRun run;
        run.WriteSettings(SettingsWith(c.values));
        auto form = run.Start();
        test::SettingsRun::ShowCdPage(*form);
        EXPECT_EQ(form->cbUseProxy->isChecked(), c.proxy) << c.values;
        EXPECT_EQ(ProxyFieldsEnabled(*form), c.proxy) << c.values << ": the switch's handler ran";
        EXPECT_EQ(form->cbTempStringList->isChecked(), c.playlist) << c.values;
        EXPECT_EQ(form->OggCompression->value(), c.oggQuality) << c.values;
        EXPECT_EQ(form->cbHerz->currentIndex(), c.sampleRate) << c.values;
        EXPECT_EQ(form->txtProxyPort->text(), c.port) << c.values;
    }
}

TEST_F(SettingsFile, AnUnreadableFileIsReportedAndReplaced) {
    test::SettingsRun run;
    run.WriteSettings(SettingsWith("    <cbHerz_ItemIndex>1</cbHerz"));
    auto form = run.Start();
    ASSERT_EQ(run.Messages.Shown().size(), 1u);
    EXPECT_EQ(run.Messages.Last().kind, MessageKind::Error);
    EXPECT_TRUE(run.Messages.Last().text.contains(QString::fromStdString(run.SettingsFile()) +
                                                  ":\r\nDie Einstellungsdatei ist fehlerhaft"))
        << run.Messages.Last().text.toStdString();
    EXPECT_EQ(form->cbHerz->currentIndex(), 0);
    test::SettingsRun::Exit(std::move(form));
    EXPECT_NE(run.Settings().find("    <cbHerz_ItemIndex>0</cbHerz_ItemIndex>\r\n"), std::string::npos)
        << run.Settings();
}

TEST_F(SettingsFile, AReadOnlyFileIsReadButNeverWritten) {
    test::SettingsRun run;
    const std::string file = SettingsWith("    <cbHerz_ItemIndex>1</cbHerz_ItemIndex>\r\n");
    run.WriteSettings(file);
    chmod(run.SettingsFile().c_str(), 0444);
    auto form = run.Start();
    EXPECT_EQ(form->cbHerz->currentIndex(), 1);
    form->cbHerz->setCurrentIndex(0);
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(run.Settings(), file);
}

TEST_F(SettingsFile, ADestroyedWindowSavesWithoutAClose) {
    test::SettingsRun run;
    auto form = run.Start();
    form->cbHerz->setCurrentIndex(1);
    form.reset();
    EXPECT_NE(run.Settings().find("<cbHerz_ItemIndex>1</cbHerz_ItemIndex>"), std::string::npos);
}

}  // namespace
}  // namespace rova
