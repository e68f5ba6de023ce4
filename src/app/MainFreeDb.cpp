// The FreeDB lookup: album, artist, year and track titles of the disc from a CDDB server.
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QScopeGuard>
#include <QUrl>

#include "app/EventWatch.h"
#include "app/FileNameChars.h"
#include "app/FreeDbExtraFields.h"
#include "app/FreeDbServers.h"
#include "app/KeyPressFilter.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bass_funktions.h"
#include "platform/ErrorRouting.h"
#include "platform/Exception.h"
#include "platform/MessageService.h"

namespace rova {

namespace {

// Looks up a disc's album and titles and puts the answer into the page's fields and rows. A button
// press tries MusicBrainz first and otherwise starts FreeDb->Query; TFreeDbLookup then calls back
// through its View to set up the connection and to show an entry, a list of matches, a server
// answer or a failure. A match chosen in Form2 comes back through AlbumsListBox and takes the same
// two steps. The entry itself is not passed along: ShowFreeDbEntry reads it from CDDBConnect.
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
    // Empty text, "80a" or a number too large for an int all end here. The exception leaves
    // SetupFreeDbConnection before the server is set.
    if (!ok) throw EConvertError("'" + text.toStdString() + "' ist kein gültiger Integerwert");
    return port;
}

}  // namespace

void TForm1::CreateFreeDbLookup() {
    // The lookup keeps a reference to CDDBConnect and callbacks that use the window, so the
    // component has to be created first and both must outlive it.
    FreeDb = std::make_unique<TFreeDbLookup>(
        *CDDBConnect,
        TFreeDbLookup::View{
            [this] { SetupFreeDbConnection(); },
            [this](TFreeDbLookup::Entry entry) { ShowFreeDbEntry(entry); },
            [this](const QStringList& matches, bool exact) { ShowFreeDbMatches(matches, exact); },
            [this](const QString& answer) { ShowFreeDbServerAnswer(answer); },
            [](const QString& failure) { ShowMessage(MessageKind::Information, failure); }});
    // The gateways answer HTTP on its usual port (the client's own default is the CDDB port).
    CDDBConnect->SetPort(80);
    // Holds until a lookup with cbUseProxy ticked sets the port typed on the page.
    CDDBConnect->SetProxyPort(8880);
}

void TForm1::BindFreeDbHandlers() {
    connect(btnFreeDBRequest, &QPushButton::clicked, this,
            Guarded(btnFreeDBRequest, [this] { btnFreeDBRequestClick(); }));
    connect(cbUseProxy, &QCheckBox::toggled, this, Guarded(cbUseProxy, [this] { cbUseProxyClick(); }));
    connect(Image1, &QToolButton::clicked, this, Guarded(Image1, [this] { Image1Click(); }));
    connect(TimerFreeDb, &QTimer::timeout, this, Guarded(TimerFreeDb, [this] { TimerFreeDbTimer(); }));
    // The key is handed over by reference, so the handler can change what reaches the field.
    OnKeyPress(txtProxyPort, [this](QChar& key) { txtProxyPortKeyPress(key); });
    OnKeyPress(txtCdYear, [this](QChar& key) { txtCdYearKeyPress(key); });
    // The list's pop-up window shows and hides with the list.
    QWidget* serverList = cbFreeDbServer->view()->window();
    new EventWatch(serverList, QEvent::Show, [this] { cbFreeDbServerDropDown(); });
    new EventWatch(serverList, QEvent::Hide, [this] { cbFreeDbServerCloseUp(); });
}

// Needs Form2 to exist already, as the connection is made on the object itself.
void TForm1::ConnectFreeDbDialog() {
    connect(Form2, &TForm2::MatchChosen, this, [this](const QString& match) {
        RunGuarded(Form2->lbFreeDbAlbum, [this, &match] { AlbumsListBox(match); });
    });
}

// Runs anew for each lookup, so changes on the page count from the next request on. Name, version
// and proxy are set before the server, and an exception from the port or from ApplyTo leaves this
// method for the caller.
void TForm1::SetupFreeDbConnection() {
    CDDBConnect->SetClientName("Rova_Recorder");
    CDDBConnect->SetClientVersion("2.1");
    if (cbUseProxy->isChecked()) {
        // The Secret Service may still be looking the password up (or waiting for its keyring to
        // be unlocked); a while, then the proxy is tried without.
        Settings->ProxyPassword->WaitForLookup();
        CDDBConnect->SetProxyServer(txtProxyServer->text().trimmed().toStdString());
        CDDBConnect->SetProxyUsername(txtProxyUserName->text().trimmed().toStdString());
        CDDBConnect->SetProxyPassword(txtProxyPasswort->text().trimmed().toStdString());
        CDDBConnect->SetProxyPort(ProxyPortOf(txtProxyPort->text().trimmed()));
    } else {
        // CDDBConnect lives on between lookups, so a proxy used earlier must be emptied once the
        // box is unticked. FetchCdCover copies the same values for the cover archive.
        CDDBConnect->SetProxyServer("");
        CDDBConnect->SetProxyUsername("");
        CDDBConnect->SetProxyPassword("");
    }
    try {
        const QString url = FreeDbServerUrl(cbFreeDbServer->currentIndex());
        // An empty address keeps the server set before. An exception in this block is only
        // reported, and the set-up goes on with the extra fields.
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

// Takes the grid's current row for the playing one; -1 means that nothing plays or no row is
// current. Callers ask before the rows are cleared, as the current row is lost with them.
int TForm1::PlayingTrackRow() {
    if (!CdPlayer().Playing()) return -1;
    const QModelIndex current = CdTracksGrid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TForm1::RemarkPlayingRow(int row) {
    // The new entry may have fewer rows than the old list: with row 11 playing and 10 rows now,
    // nothing is marked. -1 from PlayingTrackRow ends here too.
    if (row < 0 || row >= CdTracks->Rows()) return;
    CdTracks->SetMark(row, tmPlaying);
    // Making the row current again lets the next PlayingTrackRow find it.
    CdTracksGrid->setCurrentIndex(CdTracks->index(row, TrackListModel::TitleColumn));
}

// Title i becomes track i + 1. The title What? "A/B" turns into What A-B with the flag set and
// into What? "A-B" without it; the slash is replaced either way. An exception from AddTrackRow
// passes through and leaves the rows added so far.
void TForm1::AddTitleRows(const std::vector<std::string>& titles, bool dropQuotesAndQuestionMarks) {
    for (size_t i = 0; i < titles.size(); ++i) {
        QString title = QString::fromStdString(titles[i]);
        if (dropQuotesAndQuestionMarks) title.remove(QLatin1Char('"')).remove(QLatin1Char('?'));
        AddTrackRow(title.replace(QLatin1Char('/'), QLatin1Char('-')), static_cast<int>(i) + 1);
    }
}

void TForm1::btnFreeDBRequestClick() {
    // True means that MusicBrainz has dealt with the request, and FreeDB is not asked.
    if (LookUpInMusicBrainz(PlayingTrackRow())) return;
    FreeDb->Query();
}

void TForm1::AlbumsListBox(const QString& match) {
    // The same list shows matches of either service; only when the choice is no MusicBrainz
    // release is the text read as a FreeDB match.
    if (ChooseMusicBrainzRelease()) return;
    FreeDb->ReadMatch(match);
}

// Serves both the entry a query found directly and the one read after a choice from the list. They
// differ in when the progress dialog shows, in how titles are trimmed and in what happens to an
// exception while the rows are filled.
void TForm1::ShowFreeDbEntry(TFreeDbLookup::Entry entry) {
    const int playingRow = PlayingTrackRow();
    const bool queried = entry == TFreeDbLookup::Entry::OfQuery;
    if (queried) ShowFreeDbProgressBar();
    CdTracks->Clear();
    // Handles waiting events, so the emptied list can be painted before the new rows come.
    QApplication::processEvents();
    txtCdAlbum->setText(QString::fromStdString(CDDBConnect->GetAlbum()));
    txtCdArtist->setText(QString::fromStdString(CDDBConnect->GetArtist()));
    txtCdYear->setText(QString::fromStdString(CDDBConnect->GetYear()));
    // A cover belongs to the MusicBrainz release it was fetched for; kept, it would be handed to
    // the rip together with this entry's album.
    ClearCdCover();
    const std::vector<std::string> titles = CDDBConnect->GetTrackTitles();
    if (queried) {
        try {
            AddTitleRows(titles, true);
        } catch (const std::exception&) {
            // An entry with more titles than the disc has tracks: the rows so far stay.
        }
        // Reached after a failed filling as well, since the exception was caught above.
        RemarkPlayingRow(playingRow);
        return;
    }
    ShowFreeDbProgressBar();
    // Whatever the filling meets, the list goes and the playing row is marked again.
    const auto afterFilling = qScopeGuard([this, playingRow] {
        if (Form2) Form2->ClearMatches();
        RemarkPlayingRow(playingRow);
    });
    // Quotes and question marks stay: the rip's title check reports them; a title beyond the
    // disc's tracks is reported.
    AddTitleRows(titles, false);
}

// The message and the progress dialog come first, and the list is filled only after both are
// closed. The flag picks the wording: several entries for this very disc, or albums that only come
// close.
void TForm1::ShowFreeDbMatches(const QStringList& matches, bool exact) {
    ShowMessage(MessageKind::Confirmation,
                QString::fromUtf8(exact ? MultipleEntriesMessage : InexactMatchesMessage));
    ShowFreeDbProgressBar();
    Form2->ShowMatches(matches, QString::fromUtf8(exact ? MultipleEntriesHint : InexactMatchesHint));
}

void TForm1::ShowFreeDbServerAnswer(const QString& answer) {
    try {
        Messages().Show(MessageKind::Warning, answer, MessageButtons::Ok,
                        QStringLiteral("FreeDB Server Nachricht!"));
        // The matches are hidden once the message has been answered. An exception from either call
        // is swallowed, so showing the answer cannot fail the lookup.
        Form2->HideMatches();
    } catch (const std::exception&) {
    }
}

// exec returns only when the dialog has closed, so the timer must be started before it and is
// stopped after it. The value goes back to 0 because the same dialog is used each time.
void TForm1::ShowFreeDbProgressBar() {
    TimerFreeDb->start();
    FreeDbProgressDialog->setValue(0);
    FreeDbProgressDialog->setWindowTitle(QStringLiteral("FreeDB Abfrage"));
    FreeDbProgressDialog->setLabelText(QStringLiteral("Daten werden empfangen."));
    FreeDbProgressDialog->exec();
    TimerFreeDb->stop();
}

void TForm1::TimerFreeDbTimer() {
    // Each tick adds 10, so the bar shows time passing and not the amount received.
    FreeDbProgressDialog->setValue(FreeDbProgressDialog->value() + 10);
}

void TForm1::cbUseProxyClick() {
    const bool on = cbUseProxy->isChecked();
    // Starting the password search here gives it a head start on WaitForLookup in
    // SetupFreeDbConnection. Settings may still be null when the box is toggled, hence the check.
    if (on && Settings) Settings->ProxyPassword->LookUp();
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

// The hint is put aside while the list is open and comes back in cbFreeDbServerCloseUp. The two
// must alternate: a second drop-down without a close would save the emptied hint and lose the
// text.
void TForm1::cbFreeDbServerDropDown() {
    FreeDbServerHint = cbFreeDbServer->toolTip();
    cbFreeDbServer->setToolTip(QString());
}

void TForm1::cbFreeDbServerCloseUp() {
    cbFreeDbServer->setToolTip(FreeDbServerHint);
}

}  // namespace rova
