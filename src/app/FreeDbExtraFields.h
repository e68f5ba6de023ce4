#pragma once
// The FreeDB page's fields beyond the classic ones: the e-mail address a CDDB hello carries and a
// server typed instead of a listed one. They live in the extra settings ("FreeDb/Email",
// "FreeDb/TypedServer"), written as the user types, never in RecConfig.xml. Main thread only.
#include <QObject>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace rova {

class TCDDBConnect;

class FreeDbExtraFields : public QObject {
public:
    // Adds the captioned fields to `layout` from `firstRow` on, one row each, spanning its columns.
    FreeDbExtraFields(QWidget* panel, QGridLayout* layout, int firstRow);

    QLineEdit* txtFreeDbEmail;
    QLineEdit* txtFreeDbServer;

    // The hello's user and host from the address (this login at this machine while it is empty)
    // and, when a server is typed, that server instead of the listed one. Raises Exception with a
    // German text, and changes nothing, when the address or the server is not valid.
    void ApplyTo(TCDDBConnect& connect) const;

    // "login@machine": the address until the user gives one.
    static QString DefaultEmail();

private:
    void Store(const char* key, const QString& value) const;
};

}  // namespace rova
