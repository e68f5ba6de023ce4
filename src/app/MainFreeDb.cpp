// The FreeDB lookup: album, artist, year and track titles of the disc from a CDDB server.
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QRegularExpression>
#include <QUrl>

#include "app/EventWatch.h"
#include "app/FileNameChars.h"
#include "app/FreeDbExtraFields.h"
#include "app/FreeDbServers.h"
#include "app/KeyPressFilter.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "app/ScopedFlag.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bass_funktions.h"
#include "platform/Exception.h"
#include "platform/MessageService.h"

namespace rova {

namespace {

const char* const FreeDbHomePage = "https://gnudb.org/";

const char* const MultipleEntriesMessage =
    "Es wurden mehrere Einträge zu diesem Album gefunden!\r\nDoppelklicken Sie auf eines der Einträge in der "
    "Liste "
    "um die\r\n Abfrage nochmals auszuführen.";
const char* const MultipleEntriesHint =
    "Es wurden mehrere Einträge zu diesem Album gefunden!\r\nDoppelklicken Sie auf eines der Einträge in der "
    "Liste "
    "um die Abfrage nochmals auszuführen.";
const char* const InexactMatchesMessage =
    "Es wurden mehrere Alben gefunden!! Ihre Album-ID\r\nkommt annähernd an die in der Liste angezeigten "
    "Alben\r\nheran. Falls Ihr Album dabei ist Doppelklicken Sie es mit der\r\nMaus um die Abfrage nochmals "
    "auszuführen.";
const char* const InexactMatchesHint =
    "Es wurden mehrere Alben gefunden!!\r\nIhre Album-ID kommt annähernd an die in der Liste angezeigten "
    "Albenheran. Falls Ihr Album dabei ist Doppelklicken Sie es mit derMaus um die Abfrage nochmals "
    "auszuführen.";

// The port as typed, or the conversion error (nothing is sent then).
int ProxyPortOf(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok) throw EConvertError("'" + text.toStdString() + "' ist kein gültiger Integerwert");
    return port;
}

}  // namespace

void TForm1::BindFreeDbHandlers() {
    // The gateways answer HTTP on its usual port (the client's own default is the CDDB port).
    CDDBConnect->SetPort(80);
    CDDBConnect->SetProxyPort(8880);
    connect(btnFreeDBRequest, &QPushButton::clicked, this,
            Guarded(btnFreeDBRequest, [this] { btnFreeDBRequestClick(); }));
    connect(cbUseProxy, &QCheckBox::toggled, this, Guarded(cbUseProxy, [this] { cbUseProxyClick(); }));
    connect(Image1, &QToolButton::clicked, this, Guarded(Image1, [this] { Image1Click(); }));
    connect(TimerFreeDb, &QTimer::timeout, this, Guarded(TimerFreeDb, [this] { TimerFreeDbTimer(); }));
    OnKeyPress(txtProxyPort, [this](QChar& key) { txtProxyPortKeyPress(key); });
    OnKeyPress(txtCdYear, [this](QChar& key) { txtCdYearKeyPress(key); });
    // The list's pop-up window shows and hides with the list.
    QWidget* serverList = cbFreeDbServer->view()->window();
    new EventWatch(serverList, QEvent::Show, [this] { cbFreeDbServerDropDown(); });
    new EventWatch(serverList, QEvent::Hide, [this] { cbFreeDbServerCloseUp(); });
}

void TForm1::SetupFreeDbConnection() {
    CDDBConnect->SetClientName("Rova_Recorder");
    CDDBConnect->SetClientVersion("2.1");
    if (cbUseProxy->isChecked()) {
        // The Secret Service may still be looking the password up (or waiting for its keyring to
        // be unlocked); a while, then the proxy is tried without.
        ProxyPassword->WaitForLookup();
        CDDBConnect->SetProxyServer(txtProxyServer->text().trimmed().toStdString());
        CDDBConnect->SetProxyUsername(txtProxyUserName->text().trimmed().toStdString());
        CDDBConnect->SetProxyPassword(txtProxyPasswort->text().trimmed().toStdString());
        CDDBConnect->SetProxyPort(ProxyPortOf(txtProxyPort->text().trimmed()));
    } else {
        CDDBConnect->SetProxyServer("");
        CDDBConnect->SetProxyUsername("");
        CDDBConnect->SetProxyPassword("");
    }
    try {
        const QString url = FreeDbServerUrl(cbFreeDbServer->currentIndex());
        if (!url.isEmpty()) CDDBConnect->SetServer(url.toStdString());
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Warning,
                    QString::fromUtf8(error.what()) +
                        QStringLiteral("\r\nError: (FreeDB) CDDBConnect Server!\r\nStellen Sie "
                                       "sicher das eine Internet- Verbindung besteht."));
    }
    // The service asks every client for an e-mail address; a wrong one, or a wrong typed server,
    // stops the lookup before anything is sent.
    FreeDbFields->ApplyTo(*CDDBConnect);
}

int TForm1::PlayingTrackRow() {
    if (!bass::CdPlaying) return -1;
    QTreeWidgetItem* current = CdTracksGrid->currentItem();
    return current ? CdTracksGrid->indexOfTopLevelItem(current) : -1;
}

void TForm1::RemarkPlayingRow(int row) {
    if (row < 0 || row >= CdTracksGrid->topLevelItemCount()) return;
    MarkTrackRow(row, tmPlaying);
    CdTracksGrid->setCurrentItem(CdTracksGrid->topLevelItem(row));
}

void TForm1::AddTitleRows(const std::vector<std::string>& titles, bool dropQuotesAndQuestionMarks) {
    for (size_t i = 0; i < titles.size(); ++i) {
        QString title = QString::fromStdString(titles[i]);
        if (dropQuotesAndQuestionMarks) title.remove(QLatin1Char('"')).remove(QLatin1Char('?'));
        AddTrackRow(title.replace(QLatin1Char('/'), QLatin1Char('-')), static_cast<int>(i) + 1);
    }
}

void TForm1::btnFreeDBRequestClick() {
    // The request keeps the window working, so GO can be pressed again meanwhile.
    if (FreeDbLookupRunning) return;
    const ScopedFlag running(FreeDbLookupRunning);
    const int playingRow = PlayingTrackRow();
    if (LookUpInMusicBrainz(playingRow)) return;
    SetupFreeDbConnection();
    int code = 0;
    std::string response;
    try {
        CDDBConnect->Query(CdDriveLetter, code, response);
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Information, QString::fromUtf8(error.what()));
        return;
    }
    if (code == 200) {
        ShowFreeDbProgressBar();
        CdTracksGrid->clear();
        QApplication::processEvents();
        txtCdAlbum->setText(QString::fromStdString(CDDBConnect->GetAlbum()));
        txtCdArtist->setText(QString::fromStdString(CDDBConnect->GetArtist()));
        txtCdYear->setText(QString::fromStdString(CDDBConnect->GetYear()));
        try {
            AddTitleRows(CDDBConnect->GetTrackTitles(), true);
        } catch (const std::exception&) {
            // An entry with more titles than the disc has tracks: the rows so far stay.
        }
        RemarkPlayingRow(playingRow);
    } else if (code == 210 || code == 211) {
        ShowMessage(MessageKind::Confirmation,
                    QString::fromUtf8(code == 210 ? MultipleEntriesMessage : InexactMatchesMessage));
        ShowFreeDbProgressBar();
        QStringList lines =
            QString::fromStdString(response).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        lines.removeFirst();
        Form2->lbFreeDbAlbum->clear();
        Form2->lbFreeDbAlbum->addItems(lines);
        Form2->lbFreeDbAlbum->setVisible(true);
        Form2->lbFreeDbAlbum->setToolTip(
            QString::fromUtf8(code == 210 ? MultipleEntriesHint : InexactMatchesHint));
        Form2->show();
        Form2->lbFreeDbAlbum->setFocus();
    } else {
        try {
            Messages().Show(MessageKind::Warning, QString::fromStdString(response), MessageButtons::Ok,
                            QStringLiteral("FreeDB Server Nachricht!"));
            Form2->lbFreeDbAlbum->hide();
        } catch (const std::exception&) {
        }
    }
}

void TForm1::AlbumsListBox() {
    if (ChooseMusicBrainzRelease()) return;
    const int playingRow = PlayingTrackRow();
    QListWidgetItem* selected = Form2->lbFreeDbAlbum->currentItem();
    const std::string line = selected ? selected->text().toStdString() : std::string();
    SetupFreeDbConnection();
    std::string response;
    CDDBConnect->ReadEntry(line, response);
    CdTracksGrid->clear();
    QApplication::processEvents();
    txtCdAlbum->setText(QString::fromStdString(CDDBConnect->GetAlbum()));
    txtCdArtist->setText(QString::fromStdString(CDDBConnect->GetArtist()));
    txtCdYear->setText(QString::fromStdString(CDDBConnect->GetYear()));
    const std::vector<std::string> titles = CDDBConnect->GetTrackTitles();
    ShowFreeDbProgressBar();
    // Whatever the filling meets, the list goes and the playing row is marked again.
    struct AfterFilling {
        TForm1* form;
        int playingRow;
        ~AfterFilling() {
            form->Form2->lbFreeDbAlbum->clear();
            form->RemarkPlayingRow(playingRow);
        }
    } afterFilling{this, playingRow};
    // Quotes and question marks stay: the rip's title check reports them.
    AddTitleRows(titles, false);
}

void TForm1::ShowFreeDbProgressBar() {
    TimerFreeDb->start();
    FreeDbProgressDialog->setValue(0);
    FreeDbProgressDialog->setWindowTitle(QStringLiteral("FreeDB Abfrage"));
    FreeDbProgressDialog->setLabelText(QStringLiteral("Daten werden empfangen."));
    FreeDbProgressDialog->exec();
    TimerFreeDb->stop();
}

void TForm1::TimerFreeDbTimer() {
    FreeDbProgressDialog->setValue(FreeDbProgressDialog->value() + 10);
}

void TForm1::cbUseProxyClick() {
    const bool on = cbUseProxy->isChecked();
    for (QLineEdit* edit : {txtProxyServer, txtProxyUserName, txtProxyPort, txtProxyPasswort})
        edit->setEnabled(on);
}

void TForm1::txtProxyPortKeyPress(QChar& key) {
    DigitsOnlyKeyPress(key, txtProxyPort);
}
void TForm1::txtCdYearKeyPress(QChar& key) {
    DigitsOnlyKeyPress(key, txtCdYear);
}

void TForm1::Image1Click() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(FreeDbHomePage)));
}

void TForm1::cbFreeDbServerDropDown() {
    FreeDbServerHint = cbFreeDbServer->toolTip();
    cbFreeDbServer->setToolTip(QString());
}

void TForm1::cbFreeDbServerCloseUp() {
    cbFreeDbServer->setToolTip(FreeDbServerHint);
}

}  // namespace rova
