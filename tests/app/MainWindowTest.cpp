#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QSystemTrayIcon>

#include "app/Main.h"
#include "app/ModalUnit.h"
#include "app/unitSplashScreen.h"
#include "bass/TrackMarkIcons.h"
#include "WindowFixture.h"
#include "support/ScriptedMessageService.h"

namespace rova {
namespace {

class MainWindowTest : public test::WindowTest {
protected:
    MainWindowTest() { form.FormCreate({}); }
};

TEST_F(MainWindowTest, EveryControlCarriesItsName) {
    const char* names[] = {
        "PageControl1", "RecordPage", "CdPage", "PropertyGroup", "txtSoundTitle", "txtSoundArtist", "txtSoundAlbum",
        "txtSoundComment", "txtSoundYear", "txtSoundTrackNumber", "btnReset", "LeftMeter", "rightMeter",
        "tbRecordVolume", "tbWaveVolume", "lblMaster", "bsSkinLabel1", "cbAutoLevel", "rgFormat", "cbBitRate",
        "OggCompression", "FlacLevel", "cbOpusBitRate", "cbHerz", "cbTimeEdit", "TimeEdit", "TimeSlider", "lblCountDown", "btnStopCountDown",
        "CountDownTimer", "cbWaveSoundInput", "cbDirectSoundInput", "CDevices", "cbRecordSource", "cbRecordTest",
        "txtSaveFile", "SelectDirectoryDialog", "lblShowSaveFile", "StopWatch", "lblRecInKb", "btnStartRecord",
        "btnPauseRecord", "btnStopRecord", "Timer1", "CdDrivePanel", "cbShowCdDrives", "PanelCdTracks",
        "CdTracksGrid", "PopUpCdGrid", "checkAll", "CheckAllClear", "CdPlayerPanel", "btnCdBack", "btnCdPlay",
        "btnCdStop", "btnCdForward", "FreeDbPanel", "Image1", "cbFreeDbServer", "cbUseProxy", "txtProxyServer",
        "txtProxyPort", "txtProxyUserName", "txtProxyPasswort", "btnFreeDBRequest", "FreeDbProgressDialog",
        "TimerFreeDb", "txtCdAlbum", "txtCdArtist", "txtCdYear", "RipFormatGroup", "CdRipMp3BitRate",
        "CdRipOggBitRate", "CdRipFlacLevel", "CdRipOpusBitRate", "cbTempStringList", "cbReplayGain",
        "cbAccurateRip", "seReadOffset", "txtCdAusgabeOrdner", "btnStartRip", "btnStopRip", "PopupMenu1",
        "PopMinToTray", "StayonTop1", "NoHintShow", "xBtnTrayRecord", "xBtnTrayStop", "xBtnTrayPause",
        "FullDuplexCheck", "About1", "TrayPeak", "PopupInfo"};
    form.PageControl1->setCurrentWidget(form.CdPage);  // its controls are made when it is first shown
    for (const char* name : names) EXPECT_NE(form.findChild<QObject*>(name), nullptr) << name;
}

TEST_F(MainWindowTest, RecordPageDesignValues) {
    EXPECT_EQ(form.windowTitle(), " Rova Recorder 2.1 ");
    EXPECT_EQ(form.PageControl1->tabText(0), " Record ");
    EXPECT_EQ(form.PageControl1->tabText(1), " CD Ripper");
    EXPECT_EQ(form.txtSoundTitle->maxLength(), 80);
    EXPECT_EQ(form.txtSoundComment->maxLength(), 255);
    EXPECT_EQ(form.txtSoundYear->maxLength(), 4);
    EXPECT_EQ(form.txtSoundTrackNumber->maxLength(), 2);
    EXPECT_EQ(form.txtSoundTrackNumber->text(), "01");
    EXPECT_TRUE(form.txtSaveFile->isReadOnly());
    EXPECT_EQ(form.rgFormat->Items(), QStringList({"MP3", "OGG", "WAVE", "FLAC", "OPUS"}));
    EXPECT_EQ(form.rgFormat->ItemIndex(), 0);
    ASSERT_EQ(form.cbBitRate->count(), 17);
    EXPECT_EQ(form.cbBitRate->currentText(), "128");
    EXPECT_EQ(form.cbBitRate->itemText(12), "160");
    EXPECT_EQ(form.OggCompression->minimum(), 10);
    EXPECT_EQ(form.OggCompression->maximum(), 100);
    EXPECT_EQ(form.OggCompression->singleStep(), 10);
    EXPECT_EQ(form.OggCompression->value(), 40);
    EXPECT_TRUE(form.OggCompression->isHidden());
    EXPECT_EQ(form.FlacLevel->minimum(), 0);
    EXPECT_EQ(form.FlacLevel->maximum(), 8);
    EXPECT_EQ(form.FlacLevel->value(), 5);
    EXPECT_TRUE(form.FlacLevel->isHidden());
    EXPECT_EQ(form.cbOpusBitRate->currentText(), "128");
    EXPECT_TRUE(form.cbOpusBitRate->isHidden());
    EXPECT_EQ(form.cbHerz->currentText(), "44100 Hz");
    EXPECT_EQ(form.cbTimeEdit->text(), "Dauer ");
    EXPECT_EQ(form.TimeEdit->text(), "00:00:00");
    EXPECT_FALSE(form.TimeEdit->isEnabled());
    EXPECT_EQ(form.TimeSlider->maximum(), 60);
    EXPECT_TRUE(form.btnStopCountDown->isHidden());
    EXPECT_EQ(form.CountDownTimer->interval(), 1000);
    EXPECT_FALSE(form.CountDownTimer->isActive());
    EXPECT_EQ(form.btnStartRecord->text(), "&Record");
    EXPECT_FALSE(form.btnPauseRecord->isEnabled());
    EXPECT_FALSE(form.btnStopRecord->isEnabled());
    EXPECT_TRUE(form.cbWaveSoundInput->isChecked());
    EXPECT_FALSE(form.cbDirectSoundInput->isChecked());
    EXPECT_EQ(form.tbRecordVolume->maximum(), 100);
    EXPECT_EQ(form.tbWaveVolume->maximum(), 255);
    EXPECT_EQ(form.tbWaveVolume->singleStep(), 10);
    EXPECT_EQ(form.LeftMeter->Maximum(), 128);
    EXPECT_EQ(form.TrayPeak->Maximum(), 128);
    EXPECT_FALSE(form.TrayPeak->Enabled());
    EXPECT_EQ(form.Timer1->interval(), 80);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.StopWatch->text(), "00:00:00.000");
}

TEST_F(MainWindowTest, CdPageDesignValues) {
    form.EnsureCdPage();
    EXPECT_FALSE(form.PanelCdTracks->isEnabled());
    EXPECT_FALSE(form.RipFormatGroup->isEnabled());
    EXPECT_FALSE(form.FreeDbPanel->isEnabled());
    EXPECT_TRUE(form.FreeDbPanel->isChecked());
    EXPECT_FALSE(form.btnStartRip->isEnabled());
    EXPECT_FALSE(form.btnStopRip->isEnabled());
    const auto header = [this](int column) {
        return form.CdTracksGrid->model()->headerData(column, Qt::Horizontal).toString();
    };
    EXPECT_EQ(header(TrackListModel::TitleColumn), "Titel");
    EXPECT_EQ(header(TrackListModel::NumberColumn), "Nr.");
    EXPECT_EQ(header(TrackListModel::TimeColumn), "Spieldauer");
    EXPECT_EQ(header(TrackListModel::VerdictColumn), "AccurateRip");
    EXPECT_TRUE(form.cbAccurateRip->isChecked());
    EXPECT_EQ(form.cbAccurateRip->accessibleName(), "Mit AccurateRip prüfen");
    EXPECT_TRUE(form.cbAccurateRip->accessibleDescription().startsWith("Nach dem Ripp-Vorgang jeden Titel"));
    EXPECT_EQ(form.CdTrackGridImageList.size(), 5);
    ASSERT_EQ(form.cbFreeDbServer->count(), 11);
    EXPECT_TRUE(form.cbFreeDbServer->itemText(0).endsWith(" (Random freedb Server)"));
    EXPECT_TRUE(form.cbFreeDbServer->itemText(5).endsWith(" (Berlin, Germany) - abgeschaltet"));
    EXPECT_TRUE(form.cbFreeDbServer->itemText(10).endsWith(" (San Jose, California, USA) - abgeschaltet"));
    EXPECT_EQ(form.txtProxyPort->text(), "8080");
    EXPECT_EQ(form.txtProxyPort->maxLength(), 5);
    EXPECT_EQ(form.txtProxyPasswort->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.txtCdYear->maxLength(), 4);
    EXPECT_EQ(form.CdRipMp3BitRate->currentIndex(), 11);
    EXPECT_TRUE(form.CdRipOggBitRate->isHidden());
    EXPECT_EQ(form.RipFormatGroup->Items(), QStringList({"MP3", "OGG", "WAVE", "FLAC", "OPUS"}));
    EXPECT_EQ(form.CdRipFlacLevel->value(), 5);
    EXPECT_EQ(form.CdRipOpusBitRate->currentText(), "128");
    EXPECT_EQ(form.btnStartRip->text(), "Start &Rip.");
    EXPECT_EQ(form.btnStopRip->text(), "&Stop Rip.");
    EXPECT_FALSE(form.FreeDbProgressDialog->isVisible());
    EXPECT_EQ(form.FreeDb->DriveLetter, 'C');
}

// What the program draws itself is painted for the screen's pixel ratio, not a small picture
// scaled up (blurred) on a high-resolution or scaled screen.
TEST_F(MainWindowTest, PaintedIconsAreSharpAtTwiceTheScale) {
    form.EnsureCdPage();
    const struct {
        const char* name;
        QIcon icon;
        QSize size;
    } icons[] = {
        {"tray gauge", form.TrayPeak->Icon()->icon(), {32, 32}},
        {"FreeDB logo", form.Image1->icon(), {64, 40}},
        {"row mark (theme or painted)", form.CdTrackGridImageList[tmStopped], {16, 16}},
    };
    for (const auto& shown : icons) {
        const QPixmap pixmap = shown.icon.pixmap(shown.size, 2.0);
        EXPECT_EQ(pixmap.size(), shown.size * 2) << shown.name;
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0) << shown.name;
    }
}

TEST_F(MainWindowTest, TrayEntriesStartDisabledAndExcludeEachOther) {
    for (QAction* entry : {form.xBtnTrayRecord, form.xBtnTrayStop, form.xBtnTrayPause}) EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(form.NoHintShow->isChecked());
    form.xBtnTrayRecord->setChecked(true);
    form.xBtnTrayStop->setChecked(true);
    EXPECT_FALSE(form.xBtnTrayRecord->isChecked());
}

TEST_F(MainWindowTest, CommandLineNotices) {
    form.HandleCommandLine({"-UPGRADE", "", "--verbose"});
    const QList<Notice>& shown = form.PopupInfo->History();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Information!");
    EXPECT_EQ(shown[0].text, "\r\nRova Recorder Rova Recorder v2.1.0.3\r\nUpgrade erfolgreich ausgeführt und abgeschossen.");
    EXPECT_EQ(shown[0].timeoutSeconds, 4);
    EXPECT_EQ(shown[1].text, "Noch keine Parameter definiert.");
    EXPECT_EQ(shown[1].timeoutSeconds, 3);
}

TEST(RipDialog, DesignValues) {
    TForm1 owner;
    TForm2 dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), " CD Ripper ");
    EXPECT_EQ(dialog.btnCencelModal->text(), "Abbrechen");
    EXPECT_EQ(dialog.CdRippProgress->maximum(), 100);
    EXPECT_FALSE(dialog.CdRippProgress->isTextVisible());
    EXPECT_TRUE(dialog.lbFreeDbAlbum->isHidden());
    dialog.resize(300, 120);
    dialog.show();
    EXPECT_EQ(dialog.lbFreeDbAlbum->geometry(), dialog.rect());
}

TEST(SplashScreen, ClosesOnlyWhenAllowed) {
    auto* splash = new TfrmSplashScreen;
    EXPECT_EQ(frmSplashScreen, splash);
    splash->show();
    splash->close();
    EXPECT_TRUE(splash->isVisible());
    splash->CloseAllowed = true;
    splash->close();
    EXPECT_FALSE(splash->isVisible());
    delete splash;
    EXPECT_EQ(frmSplashScreen, nullptr);
}

}  // namespace
}  // namespace rova
