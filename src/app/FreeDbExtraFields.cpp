#include "app/FreeDbExtraFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/ExtraSettings.h"
#include "app/FreeDbServers.h"
#include "cddb/CDDBConnect.h"
#include "cddb/CddbRequest.h"

namespace rova {

namespace {

const char* const kSourceKey = "AlbumData/Source";
const char* const kEmailKey = "FreeDb/Email";
const char* const kServerKey = "FreeDb/TypedServer";

// An edit with its caption in `column` of `row`, the edit to the panel's right edge.
QLineEdit* CaptionedEdit(QWidget* panel, QGridLayout* layout, int row, int column, const QString& caption,
                         const char* name, const QString& hint) {
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(200);
    edit->setToolTip(hint);
    auto* label = new QLabel(caption, panel);
    label->setBuddy(edit);
    layout->addWidget(label, row, column, column == 0 ? Qt::Alignment() : Qt::AlignRight);
    layout->addWidget(edit, row, column + 1, 1, layout->columnCount() - column - 1);
    return edit;
}

}  // namespace

FreeDbExtraFields::FreeDbExtraFields(QWidget* panel, QGridLayout* layout, int firstRow) : QObject(panel) {
    cbAlbumDataSource = new QComboBox(panel);
    cbAlbumDataSource->setObjectName(QStringLiteral("cbAlbumDataSource"));
    cbAlbumDataSource->setAccessibleName(QStringLiteral("Datenquelle"));
    cbAlbumDataSource->addItems({QStringLiteral("FreeDB"), QStringLiteral("MusicBrainz")});
    cbAlbumDataSource->setToolTip(
        QStringLiteral("Woher GO Album, Künstler, Jahr und Titel holt: vom FreeDB Server oder von MusicBrainz."));
    auto* sourceLabel = new QLabel(QStringLiteral("&Datenquelle:"), panel);
    sourceLabel->setBuddy(cbAlbumDataSource);
    layout->addWidget(sourceLabel, firstRow, 0);
    layout->addWidget(cbAlbumDataSource, firstRow, 1);
    // The address beside the source: the page stays as short as the screens it must fit.
    txtFreeDbEmail = CaptionedEdit(
        panel, layout, firstRow, 2, QStringLiteral("&E-Mail:"), "txtFreeDbEmail",
        QStringLiteral("Ihre E-Mail-Adresse, die jede FreeDB-Anfrage mitsendet (gnudb verlangt eine echte Adresse). "
                       "Leer: Anmeldename@Rechnername."));
    txtFreeDbServer = CaptionedEdit(
        panel, layout, firstRow + 1, 0, QStringLiteral("Eigener &Server:"), "txtFreeDbServer",
        QStringLiteral("Ein Server, der nicht in der Liste steht: Host, wahlweise mit :Port und Pfad, z. B. "
                       "gnudb.gnudb.org:80/~cddb. Leer: der Server aus der Liste."));
    txtFreeDbServer->setPlaceholderText(QStringLiteral("host:port/pfad"));

    const auto settings = OpenExtraSettings();
    cbAlbumDataSource->setCurrentIndex(settings->value(QString::fromLatin1(kSourceKey), 0).toInt() == 1 ? 1 : 0);
    txtFreeDbEmail->setText(settings->value(QString::fromLatin1(kEmailKey), DefaultEmail()).toString());
    txtFreeDbServer->setText(settings->value(QString::fromLatin1(kServerKey)).toString());
    connect(txtFreeDbEmail, &QLineEdit::textEdited, this, [this](const QString& text) { Store(kEmailKey, text); });
    connect(txtFreeDbServer, &QLineEdit::textEdited, this, [this](const QString& text) { Store(kServerKey, text); });
    connect(cbAlbumDataSource, &QComboBox::currentIndexChanged, this, [this](int row) {
        Store(kSourceKey, row);
        EnableFreeDbFields();
    });
    EnableFreeDbFields();
}

bool FreeDbExtraFields::UsesMusicBrainz() const { return cbAlbumDataSource->currentIndex() == 1; }

void FreeDbExtraFields::EnableFreeDbFields() {
    txtFreeDbEmail->setEnabled(!UsesMusicBrainz());
    txtFreeDbServer->setEnabled(!UsesMusicBrainz());
}

QString FreeDbExtraFields::DefaultEmail() {
    return QString::fromStdString(DefaultHelloUserName() + "@" + DefaultHelloHostName());
}

void FreeDbExtraFields::Store(const char* key, const QVariant& value) const {
    OpenExtraSettings()->setValue(QString::fromLatin1(key), value);
}

void FreeDbExtraFields::ApplyTo(TCDDBConnect& connect) const {
    if (UsesMusicBrainz()) return;
    const QString typedAddress = txtFreeDbEmail->text().trimmed();
    const std::string address = (typedAddress.isEmpty() ? DefaultEmail() : typedAddress).toStdString();
    std::string user, host;
    if (!SplitHelloAddress(address, user, host))
        throw Exception("Die E-Mail-Adresse \"" + address + "\" hat nicht die Form Benutzer@Host.");
    const QString server =
        txtFreeDbServer->text().trimmed().isEmpty() ? QString() : TypedFreeDbServerUrl(txtFreeDbServer->text());
    connect.SetUserName(user);
    connect.SetHostName(host);
    if (!server.isEmpty()) connect.SetServer(server.toStdString());
}

}  // namespace rova
