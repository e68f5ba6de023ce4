// The MusicBrainz lookup: album, artist, year and track titles of the disc from MusicBrainz, the
// second source of album data the FreeDB page offers.
#include <QApplication>

#include "app/FreeDbExtraFields.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "platform/MessageService.h"

namespace rova {

namespace {

const char* const SeveralReleasesMessage =
    "MusicBrainz kennt mehrere Veröffentlichungen dieser CD!\r\nDoppelklicken Sie auf eine der Veröffentlichungen "
    "in der Liste, um ihre Angaben zu übernehmen.";

}  // namespace

bool TForm1::LookUpInMusicBrainz(int playingRow) {
    if (!FreeDbFields->UsesMusicBrainz()) return false;
    // The request keeps the window working, so GO can be pressed again meanwhile.
    if (MusicBrainz->Running()) return true;
    const ScopedFlag running = MusicBrainz->Run();
    MusicBrainz->TakeOffered();
    // The proxy settings of the page count for MusicBrainz too.
    SetupFreeDbConnection();
    TMusicBrainzClient& client = MusicBrainz->Client();
    client.SetProxy(CDDBConnect->ProxyServer(), CDDBConnect->ProxyPort(), CDDBConnect->ProxyUsername(),
                    CDDBConnect->ProxyPassword());
    client.SetRequestTimeout(CDDBConnect->RequestTimeout());
    std::vector<TMusicBrainzRelease> releases;
    try {
        releases = client.LookUp(FreeDb->DriveLetter);
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Information, QString::fromUtf8(error.what()));
        return true;
    }
    if (releases.size() == 1) {
        FillFromMusicBrainzRelease(releases.front(), playingRow);
        return true;
    }
    ShowMessage(MessageKind::Confirmation, QString::fromUtf8(SeveralReleasesMessage));
    MusicBrainz->Offer(std::move(releases));
    Form2->lbFreeDbAlbum->clear();
    for (const auto& release : MusicBrainz->Offered())
        Form2->lbFreeDbAlbum->addItem(QString::fromStdString(release.ChoiceLine()));
    Form2->lbFreeDbAlbum->setVisible(true);
    Form2->lbFreeDbAlbum->setToolTip(QString::fromUtf8(SeveralReleasesMessage));
    Form2->show();
    Form2->lbFreeDbAlbum->setFocus();
    return true;
}

bool TForm1::ChooseMusicBrainzRelease() {
    if (MusicBrainz->Offered().empty()) return false;
    const int row = Form2->lbFreeDbAlbum->currentRow();
    const std::vector<TMusicBrainzRelease> releases = MusicBrainz->TakeOffered();
    Form2->lbFreeDbAlbum->clear();
    if (row >= 0 && row < static_cast<int>(releases.size())) FillFromMusicBrainzRelease(releases[row], PlayingTrackRow());
    return true;
}

void TForm1::FillFromMusicBrainzRelease(const TMusicBrainzRelease& release, int playingRow) {
    ShowFreeDbProgressBar();
    CdTracks->Clear();
    QApplication::processEvents();
    txtCdAlbum->setText(QString::fromStdString(release.title));
    txtCdArtist->setText(QString::fromStdString(release.artist));
    txtCdYear->setText(QString::fromStdString(release.Year()));
    std::vector<std::string> titles;
    for (const auto& track : release.tracks) titles.push_back(track.title);
    try {
        AddTitleRows(titles, true);
    } catch (const std::exception&) {
        // A release with more tracks than the disc: the rows so far stay.
    }
    RemarkPlayingRow(playingRow);
    FetchCdCover(release);
}

}  // namespace rova
