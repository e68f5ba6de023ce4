// CD-Text: a disc that carries album, artist and track titles names its rows and fields as soon as
// it is read, before any lookup.
#include "app/Main.h"
#include "cddb/CDInfo.h"
#include "platform/CdToc.h"

namespace rova {

namespace {

// One line of text for a field or a row: control characters become blanks, and a title loses what
// a file name cannot take as the FreeDB titles do.
QString FieldText(const std::string& text) {
    QString field = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : field)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return field.trimmed();
}

QString TitleText(const std::string& text) {
    return FieldText(text).remove(QLatin1Char('"')).remove(QLatin1Char('?')).replace(QLatin1Char('/'), QLatin1Char('-'));
}

}  // namespace

void TForm1::FillFromCdText() {
    CdTextFields text;
    try {
        text = CdToc(TCDInfo::ElementName(FreeDb->DriveLetter)).Text();
    } catch (const ECdTocError&) {
        // The rows came from the same drive; a disc that went meanwhile is read again on its change.
        return;
    }
    if (text.Empty()) return;
    txtCdAlbum->setText(FieldText(text.album));
    txtCdArtist->setText(FieldText(text.artist));
    const int rows = std::min(CdTracks->Rows(), static_cast<int>(text.titles.size()));
    for (int row = 0; row < rows; ++row)
        if (const QString title = TitleText(text.titles[static_cast<size_t>(row)]); !title.isEmpty())
            CdTracks->SetTitle(row, title);
}

}  // namespace rova
