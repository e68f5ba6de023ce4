// The MusicBrainz lookup on the real window against a local stand-in for the web service: the
// source choice on the FreeDB page, one release filling the fields, several offered in the match list.
#include <QStandardItemModel>

#include "CdPageFixture.h"
#include "app/FreeDbExtraFields.h"
#include "cddb/CDInfo.h"
#include "musicbrainz/MusicBrainzDiscId.h"
#include "musicbrainz/MusicBrainzStandIn.h"
#include "support/CoverChecks.h"

namespace rova::test {
namespace {

const StandInRelease kFirst{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
                            "1998-02-03", "JP", {{"Eins/1", ""}, {"Zwei?", ""}}};
const StandInRelease kSecond{"Remaster", "Band", "2011", "", {{"A", ""}, {"B", ""}}};

class MusicBrainzWindowTest : public CdPageTest {
protected:
    // The window with MusicBrainz as its source, and a stand-in that knows the disc's releases.
    void OpenWith(const std::vector<StandInRelease>& releases) {
        // The client reads the base address when the window makes it.
        environment = std::make_unique<ScopedEnvironment>(
            std::vector<std::pair<std::string, std::string>>{{"ROVA_MUSICBRAINZ_URL", "http://127.0.0.1:1"}});
        Open({DiscTrack::Seconds(2, 0, 0), DiscTrack::Seconds(3, 0, 0)});
        TCDInfo info;
        info.OpenDrive(form->FreeDb->DriveLetter);
        standIn = std::make_unique<MusicBrainzStandIn>(MusicBrainzDiscId(info), releases);
        form->MusicBrainz->Client().SetBaseUrl(standIn->BaseUrl());
        form->FreeDbFields->cbAlbumDataSource->setCurrentIndex(1);
    }
    QStringList Titles() const {
        QStringList titles;
        for (int row = 0; row < Rows(); ++row) titles << Text(row);
        return titles;
    }

    std::unique_ptr<ScopedEnvironment> environment;
    std::unique_ptr<MusicBrainzStandIn> standIn;
};

TEST_F(MusicBrainzWindowTest, TheSourceIsKeptInTheExtraSettingsAndItsBaseAddressComesFromTheEnvironment) {
    OpenWith({kFirst});
    EXPECT_FALSE(form->FreeDbFields->txtFreeDbEmail->isEnabled());
    Close();
    EXPECT_NE(ReadFileBytes(appFiles.Folder().File("RovaExtras.ini")).find("Source=1"), std::string::npos);
    Open(tracks);
    EXPECT_TRUE(form->FreeDbFields->UsesMusicBrainz());
    EXPECT_EQ(form->MusicBrainz->Client().BaseUrl(), "http://127.0.0.1:1");
}

TEST_F(MusicBrainzWindowTest, OneReleaseFillsTheFieldsAndTheGrid) {
    OpenWith({kFirst});
    form->btnFreeDBRequest->click();
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(form->txtCdAlbum->text(), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"));
    EXPECT_EQ(form->txtCdArtist->text(), QString::fromUtf8("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"));
    EXPECT_EQ(form->txtCdYear->text(), "1998");
    EXPECT_EQ(Titles(), (QStringList{"Eins-1", "Zwei"}));
    // Nothing went to a CDDB server: the one request is the stand-in's.
    EXPECT_EQ(standIn->Server().Targets().size(), 1u);
}

TEST_F(MusicBrainzWindowTest, SeveralReleasesAreOfferedAndTheChosenOneFillsTheFields) {
    OpenWith({kFirst, kSecond});
    form->btnFreeDBRequest->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Confirmation);
    QListWidget* list = form->Form2->lbFreeDbAlbum;
    ASSERT_TRUE(form->Form2->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Band / Remaster (2011)");
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(form->txtCdAlbum->text(), "Remaster");
    EXPECT_EQ(form->txtCdArtist->text(), "Band");
    EXPECT_EQ(Titles(), (QStringList{"A", "B"}));
    EXPECT_EQ(list->count(), 0);

    // A later FreeDB lookup's list is CDDB's again.
    form->FreeDbFields->cbAlbumDataSource->setCurrentIndex(0);
    EXPECT_TRUE(form->MusicBrainz->Offered().empty());
}

TEST_F(MusicBrainzWindowTest, AnUnknownDiscIsReportedAndLeavesTheFields) {
    OpenWith({});
    form->txtCdAlbum->setText("Eigenes");
    form->btnFreeDBRequest->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Last().text.contains("MusicBrainz kennt zu dieser CD keine")) << messages.Last().text.toStdString();
    EXPECT_EQ(form->txtCdAlbum->text(), "Eigenes");
}

// The release's cover shows beside the fields and goes into the rip's files and beside them; a
// FreeDB answer or another disc takes it away again.
TEST_F(MusicBrainzWindowTest, TheReleasesCoverIsShownRippedAndGoesWithOtherAlbumData) {
    OpenWith({kFirst});
    const std::string png = MakeNoiseImage(dir.File("front.png"), 24, 16);
    CoverArtStandIn covers(std::map<std::string, std::string>{{kFirst.id, png}});
    form->CoverArt->SetBaseUrl(covers.BaseUrl());
    form->btnFreeDBRequest->click();
    ASSERT_TRUE(form->CdCover);
    EXPECT_FALSE(form->imgCdCover->isHidden());
    EXPECT_FALSE(form->imgCdCover->pixmap().isNull());
    EXPECT_EQ(form->imgCdCover->accessibleName(), "Cover");
    EXPECT_TRUE(form->imgCdCover->accessibleDescription().contains("cover.png"))
        << form->imgCdCover->accessibleDescription().toStdString();

    ChooseFolder(out);
    Tick({0});
    form->btnStartRip->click();
    EXPECT_EQ(MutagenPictures(Out("01 Eins-1.mp3")), MutagenFrontCoverLine("image/png", 0, 0, png));
    EXPECT_EQ(ReadFileBytes(Out("cover.png")), png);

    form->FillCdTrackGrid();
    EXPECT_FALSE(form->CdCover);
    EXPECT_TRUE(form->imgCdCover->isHidden());
}

TEST_F(MusicBrainzWindowTest, WithoutACoverItsPlaceSaysSoQuietly) {
    OpenWith({kFirst});
    CoverArtStandIn covers(std::map<std::string, std::string>{});
    form->CoverArt->SetBaseUrl(covers.BaseUrl());
    form->btnFreeDBRequest->click();
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_FALSE(form->CdCover);
    EXPECT_EQ(form->imgCdCover->text(), "Kein Cover");
    EXPECT_TRUE(form->imgCdCover->accessibleDescription().contains("kein Cover"))
        << form->imgCdCover->accessibleDescription().toStdString();
    EXPECT_EQ(form->txtCdAlbum->text(), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"));
}

}  // namespace
}  // namespace rova::test
