// The CD player, the drive letter and unloading against the scripted BASS and BASS CD doubles, on
// the real main window.
#include <gtest/gtest.h>

#include <QSignalBlocker>

#include "BassWindowFixture.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bassCD_Dynamic.h"

namespace rova::bass {
namespace {

using Calls = std::vector<std::string>;

class CdPlayerTest : public BassWindowTest {
protected:
    CdPlayerTest() {
        // Listed as the page lists drives: no drive choice of the user's.
        const QSignalBlocker quiet(Form1.cbShowCdDrives);
        Form1.cbShowCdDrives->addItems({QStringLiteral("Laufwerk A"), QStringLiteral("Laufwerk B")});
        Form1.cbShowCdDrives->setCurrentIndex(1);
        for (const char* title : {"Eins", "Zwei", "Titel", "Vier"})
            Form1.CdTracks->AddTrack({.title = QString::fromUtf8(title), .minutes = 3, .mark = tmRipped});
    }
    void Select(int row) { Form1.CdTracksGrid->setCurrentIndex(Form1.CdTracks->index(row, 0)); }
    std::vector<int> Marks() const {
        std::vector<int> marks;
        for (int row = 0; row < Form1.CdTracks->Rows(); ++row) marks.push_back(Form1.CdTracks->At(row).mark);
        return marks;
    }
    QString Caption() const { return Form1.CdPlayerPanel->title(); }
};

TEST_F(CdPlayerTest, PlayWithoutSelectedRowDoesNothing) {
    CdPlayerPlay(controls);
    EXPECT_FALSE(BassCDLoaded);
    EXPECT_TRUE(double_->Calls().empty());
    EXPECT_FALSE(Form1.CdPlayer().Playing());
}

TEST_F(CdPlayerTest, PlayLoadsTheAddOnAndMarksThePlayingRow) {
    Form1.CdTracks->SetMark(3, tmBadTitle);
    Select(2);
    CdPlayerPlay(controls);

    EXPECT_TRUE(BassCDLoaded);
    EXPECT_TRUE(Form1.CdPlayer().Playing());
    EXPECT_EQ(Caption(), "3 Titel");
    EXPECT_EQ(Marks(), (std::vector<int>{tmNone, tmNone, tmPlaying, tmNone}));
    EXPECT_EQ(Form1.CdPlayer().StreamOf(1), 0x1002u);
    EXPECT_EQ(TakeCalls(),
              (Calls{"BASS_Init 1 44100 0 0", "BASS_CD_StreamCreate 1 2 65536", "BASS_StreamPlay 4098 0 0"}));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(CdPlayerTest, NextAndBackPlayTheNeighbourWithoutStoppingOrSettingUpAgain) {
    Select(1);
    CdPlayerPlay(controls);
    TakeCalls();
    CdPlayerNext(controls);
    EXPECT_EQ(TakeCalls(), (Calls{"BASS_CD_StreamCreate 1 2 65536", "BASS_StreamPlay 4098 0 0"}));
    EXPECT_EQ(Caption(), "3 Titel");
    CdPlayerBack(controls);
    CdPlayerBack(controls);
    EXPECT_EQ(Caption(), "1 Eins");
    EXPECT_EQ(Marks(), (std::vector<int>{tmPlaying, tmNone, tmNone, tmNone}));
    EXPECT_EQ(Form1.CdTracksGrid->currentIndex(), Form1.CdTracks->index(0, 0));
}

TEST_F(CdPlayerTest, NextOnLastRowAndBackOnFirstRowDoNothing) {
    Select(3);
    CdPlayerNext(controls);
    Select(0);
    CdPlayerBack(controls);
    EXPECT_TRUE(double_->Calls().empty());
    EXPECT_EQ(Caption(), "CD Player");
}

TEST_F(CdPlayerTest, StopWhileIdleOnlyResetsTheCaption) {
    Form1.CdPlayerPanel->setTitle("2 Zwei");
    CdPlayerStop(controls);
    EXPECT_EQ(Caption(), "CD Player");
    EXPECT_EQ(TakeCalls(), Calls{"BASS_ErrorGetCode"});
    EXPECT_EQ(Marks(), (std::vector<int>{tmRipped, tmRipped, tmRipped, tmRipped}));
}

TEST_F(CdPlayerTest, StopReleasesTheStreamAndClearsTheMarks) {
    Select(0);
    CdPlayerPlay(controls);
    TakeCalls();
    CdPlayerStop(controls);
    EXPECT_FALSE(Form1.CdPlayer().Playing());
    EXPECT_EQ(Caption(), "CD Player");
    EXPECT_EQ(Marks(), (std::vector<int>{tmNone, tmNone, tmNone, tmNone}));
    EXPECT_EQ(TakeCalls(), (Calls{"BASS_ChannelStop 4096", "BASS_StreamFree 4096", "BASS_Free"}));
}

TEST_F(CdPlayerTest, BusyOutputWarnsAndStaysIdle) {
    double_->Script("BASS_Init", 0, 3);
    Select(0);
    CdPlayerPlay(controls);
    EXPECT_EQ(messages.Texts(),
              QStringList{"Keine Wiedergabe möglich ...\r\nWomöglich belegt ein anderer Player die "
                          "Wiedergabe Funktion?"});
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_FALSE(Form1.CdPlayer().Playing());
    EXPECT_TRUE(double_->CallsOf("BASS_CD_StreamCreate").empty());
}

TEST_F(CdPlayerTest, OtherSetUpFailuresStillTryToPlay) {
    double_->Script("BASS_Init", 0, 14);
    Select(0);
    CdPlayerPlay(controls);
    EXPECT_TRUE(Form1.CdPlayer().Playing());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(CdPlayerTest, StreamThatWillNotPlayWarnsAndStopsThePlayer) {
    double_->Script("BASS_StreamPlay", 0, 5);
    Select(1);
    CdPlayerPlay(controls);
    EXPECT_EQ(messages.Texts(),
              QStringList{"Unbekannter Fehler beim Versuch dieses Musikstück abzuspielen!"});
    EXPECT_FALSE(Form1.CdPlayer().Playing());
    EXPECT_EQ(Caption(), "CD Player");
    EXPECT_EQ(double_->CallsOf("BASS_StreamFree"), Calls{"BASS_StreamFree 4097"});
}

TEST_F(CdPlayerTest, DriveWithoutStreamEntryIsReported) {
    const QSignalBlocker quiet(Form1.cbShowCdDrives);
    for (int drive = 2; drive <= 10; ++drive) Form1.cbShowCdDrives->addItem(QString::number(drive));
    Form1.cbShowCdDrives->setCurrentIndex(10);
    Select(0);
    CdPlayerPlay(controls);
    EXPECT_EQ(messages.Texts(),
              (QStringList{"No stream entry for drive number 10\r\nError: CdPlayer StreamCreate!",
                           "Unbekannter Fehler beim Versuch dieses Musikstück abzuspielen!"}));
    EXPECT_TRUE(double_->CallsOf("BASS_CD_StreamCreate").empty());
}

TEST_F(CdPlayerTest, DriveLetterComesFromTheAddOn) {
    double_->Script("BASS_CD_GetDriveLetter", 3);
    CD_LOAD(controls);
    EXPECT_EQ(Form1.FreeDb->DriveLetter, 'D');
    EXPECT_EQ(double_->CallsOf("BASS_CD_GetDriveLetter"), Calls{"BASS_CD_GetDriveLetter 1"});
}

TEST_F(CdPlayerTest, LeavingTheCdPageStopsAndUnloadsTheAddOnUntilTheNextPlay) {
    Select(0);
    CdPlayerPlay(controls);
    CdPlayerStop(controls);
    UnloadOnlyCD();
    EXPECT_FALSE(BassCDLoaded);
    EXPECT_EQ(BassCDEntry(BassCdFunction::BASS_CD_StreamCreate, 0), nullptr);
    CdPlayerPlay(controls);
    EXPECT_TRUE(BassCDLoaded);
    EXPECT_EQ(BassCDLoadCount(0), 1);
    EXPECT_TRUE(Form1.CdPlayer().Playing());
}

TEST_F(CdPlayerTest, UnloadingAllStopsThePlayerFirst) {
    Select(0);
    CdPlayerPlay(controls);
    TakeCalls();
    UnloadAllLibraries(controls);
    EXPECT_FALSE(BassLoaded || BassCDLoaded || BassWmaLoaded);
    EXPECT_FALSE(Form1.CdPlayer().Playing());
    EXPECT_EQ(BassCDEntry(BassCdFunction::BASS_CD_StreamCreate, 0), nullptr);
}

// The window binds the player as it is built.
TEST_F(CdPlayerTest, SelectionEnablesThePlayerAndButtonsCallTheRoutines) {
    Form1.CdPlayerPanel->setEnabled(false);
    Select(1);
    EXPECT_TRUE(Form1.CdPlayerPanel->isEnabled());
    Form1.btnCdPlay->click();
    EXPECT_EQ(Caption(), "2 Zwei");
    Form1.btnCdForward->click();
    EXPECT_EQ(Caption(), "3 Titel");
    Form1.btnCdBack->click();
    EXPECT_EQ(Caption(), "2 Zwei");
    Form1.btnCdStop->click();
    EXPECT_EQ(Caption(), "CD Player");
    Form1.CdTracksGrid->clearSelection();
    EXPECT_FALSE(Form1.CdPlayerPanel->isEnabled());
}

TEST(CdLoad, AddOnRefusingTheLoadedLibraryIsReported) {
    test::ScriptedMessageService messages;
    TForm1 Form1;
    ASSERT_EQ(LoadBassLibraries(test::FixtureFolder("refused_word"), 0, false, false), 1);
    CD_LOAD(Form1.BassControls());
    EXPECT_EQ(messages.Last().text,
              "Error: CD_LOAD - Wichtige Programmdateien konnten nicht geladen werden!");
    EXPECT_FALSE(BassCDLoaded);
}

}  // namespace
}  // namespace rova::bass
