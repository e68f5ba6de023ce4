#pragma once
// The FreeDB page's fields beyond the classic ones: the source of album data (FreeDB or
// MusicBrainz), the e-mail address a CDDB hello carries and a server typed instead of a listed
// one. They live in the extra settings ("AlbumData/Source", "FreeDb/Email", "FreeDb/TypedServer"),
// written as the user changes them, never in RecConfig.xml. Main thread only.
#include <QObject>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace rova {

class TCDDBConnect;

class FreeDbExtraFields : public QObject {
public:
    // Adds the captioned fields to `layout` from `firstRow` on, one row each, spanning its columns.
    FreeDbExtraFields(QWidget* panel, QGridLayout* layout, int firstRow);

    QComboBox* cbAlbumDataSource;  // row 0 FreeDB, row 1 MusicBrainz
    QLineEdit* txtFreeDbEmail;
    QLineEdit* txtFreeDbServer;

    bool UsesMusicBrainz() const;

    // The hello's user and host from the address (this login at this machine while it is empty)
    // and, when a server is typed, that server instead of the listed one. Raises Exception with a
    // German text, and changes nothing, when the address or the server is not valid. Nothing with
    // MusicBrainz as the source.
    void ApplyTo(TCDDBConnect& connect) const;

    // "login@machine": the address until the user gives one.
    static QString DefaultEmail();

private:
    void Store(const char* key, const QVariant& value) const;
    // The e-mail address and the typed server count for FreeDB only.
    void EnableFreeDbFields();
};

}  // namespace rova
