// The release's front cover from the Cover Art Archive, shown small beside the album fields once
// MusicBrainz filled them; the rip embeds it in the files and saves it beside them.
#include <QLabel>
#include <QPixmap>

#include "app/Main.h"

namespace rova {

namespace {

const char* const kCoverHint = "Titelbild der Veröffentlichung aus dem Cover Art Archive; der Ripper bettet es in "
                               "die Dateien ein und legt es als %1 daneben.";

// The label's hint, also what a screen reader tells of it.
void SetCoverHint(QLabel& label, const QString& hint) {
    label.setToolTip(hint);
    label.setAccessibleDescription(hint);
}

}  // namespace

void TForm1::FetchCdCover(const TMusicBrainzRelease& release) {
    ClearCdCover();
    // The proxy and timeout of the page count for the archive too (set up for the lookup).
    CoverArt->SetProxy({CDDBConnect->ProxyServer(), CDDBConnect->ProxyPort(), CDDBConnect->ProxyUsername(),
                        CDDBConnect->ProxyPassword()});
    CoverArt->SetRequestTimeout(CDDBConnect->RequestTimeout());
    TCoverFetch fetched = FetchFrontCover(*CoverArt, release.id);
    QPixmap picture;
    if (fetched.cover &&
        !picture.loadFromData(reinterpret_cast<const uchar*>(fetched.cover->bytes.data()),
                              static_cast<uint>(fetched.cover->bytes.size())))
        fetched = {nullptr, "Kein Cover: Das Bild des Cover Art Archive ist nicht lesbar."};
    // Without a cover a quiet word in its place, the reason as its hint.
    if (!fetched.cover) {
        imgCdCover->setText(QStringLiteral("Kein Cover"));
        SetCoverHint(*imgCdCover, QString::fromStdString(fetched.note));
        imgCdCover->setVisible(true);
        return;
    }
    CdCover = std::move(fetched.cover);
    imgCdCover->setPixmap(picture.scaled(imgCdCover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    SetCoverHint(*imgCdCover, QString::fromUtf8(kCoverHint).arg(QString::fromStdString(CdCover->FileName())));
    imgCdCover->setVisible(true);
}

void TForm1::ClearCdCover() {
    CdCover.reset();
    imgCdCover->clear();
    SetCoverHint(*imgCdCover, {});
    imgCdCover->setVisible(false);
}

}  // namespace rova
