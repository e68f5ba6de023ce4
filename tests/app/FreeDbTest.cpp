// The FreeDB lookup on the real window against a local HTTP server that answers in gnudb's format,
// and through a real proxy (tinyproxy) with basic authentication.
#include <QDesktopServices>
#include <QEvent>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>

#include "CdPageFixture.h"
#include "app/FreeDbServers.h"
#include "bass/bass_funktions.h"
#include "cddb/LocalHttpServer.h"
#include "cddb/TinyProxy.h"

namespace rova::test {
namespace {

// Twelve tracks of 2 to 13 seconds (silence).
std::vector<DiscTrack> TwelveTracks() {
    std::vector<DiscTrack> disc;
    for (int seconds = 2; seconds <= 13; ++seconds) disc.push_back(DiscTrack::Seconds(seconds, 0, 0));
    return disc;
}

// An xmcd entry with one title per line given.
std::string Entry(const std::vector<std::string>& titles) {
    std::string entry =
        "210 rock 0a000c0c CD database entry follows (until terminating `.')\r\n# xmcd\r\n#\r\n"
        "DISCID=0a000c0c\r\nDTITLE=Die Band / Das Album\r\nDYEAR=1987\r\nDGENRE=Rock\r\n";
    for (size_t i = 0; i < titles.size(); ++i)
        entry += "TTITLE" + std::to_string(i) + "=" + titles[i] + "\r\n";
    return entry + "EXTD=\r\nPLAYORDER=\r\n.\r\n";
}

std::vector<std::string> Titles(int count) {
    std::vector<std::string> titles;
    for (int i = 1; i <= count; ++i) titles.push_back("Lied " + std::to_string(i));
    titles[1] = "Who/What?";
    titles[2] = "\"Zitat\"";
    return titles;
}

const char* const kInexact =
    "211 Found inexact matches, list follows (until terminating `.')\r\n"
    "rock 0a000c0c Die Band / Das Album\r\nmisc 0b000c0c Die Band / Live\r\nblues 0c000c0c Andere / "
    "Platte\r\n.\r\n";
const char* const kExact =
    "210 Found exact matches, list follows (until terminating `.')\r\n"
    "rock 0a000c0c Die Band / Das Album\r\nmisc 0a000c0c Die Band / Das Album (Remaster)\r\n.\r\n";

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    Q_INVOKABLE void Open(const QUrl& url) { opened << url; }
};

class FreeDbTest : public CdPageTest {
protected:
    // The disc, and the window pointed at a local gateway that answers the query with `queryReply`
    // and every read with `entry`.
    void OpenWithGateway(const std::string& queryReply, const std::string& entry) {
        Open(TwelveTracks());
        server = std::make_unique<LocalHttpServer>([queryReply, entry](const std::string& target) {
            const bool query = target.find("cmd=cddb+query+") != std::string::npos;
            return HttpAnswer{200, query ? queryReply : entry};
        });
        UseGateway(server->GatewayUrl());
    }
    // No row of the server list: the lookup keeps the client's server.
    void UseGateway(const std::string& url) {
        form->cbFreeDbServer->setCurrentIndex(-1);
        form->CDDBConnect->SetServer(url);
    }
    void Go() { form->btnFreeDBRequest->click(); }
    QStringList RowTexts(int column) const {
        QStringList texts;
        for (int row = 0; row < Rows(); ++row)
            texts << Text(row, column);
        return texts;
    }
    QStringList ListLines() const {
        QStringList lines;
        for (int i = 0; i < form->Form2->lbFreeDbAlbum->count(); ++i)
            lines << form->Form2->lbFreeDbAlbum->item(i)->text();
        return lines;
    }
    void DoubleClickLine(int index) {
        form->Form2->lbFreeDbAlbum->setCurrentRow(index);
        QListWidgetItem* line = form->Form2->lbFreeDbAlbum->item(index);
        emit form->Form2->lbFreeDbAlbum->itemDoubleClicked(line);
    }
    std::string Hello() const {
        const std::string user = RunCommand({"id", "-un"}).out;
        const std::string host = RunCommand({"hostname"}).out;
        return "&hello=" + user.substr(0, user.find('\n')) + "+" + host.substr(0, host.find('\n')) +
               "+Rova_Recorder+2.1&proto=6";
    }

    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(FreeDbTest, AnExactMatchFillsTwelveRowsWithTheDiscsTimesAndTheFields) {
    OpenWithGateway("200 rock 0a000c0c Die Band / Das Album\r\n", Entry(Titles(13)));
    // While track 5 plays, the refilled grid marks row 5 again.
    form->CdTracksGrid->setCurrentIndex(Cell(4));
    form->CdPlayer().CreateStream(0, 4);
    Go();
    form->CdPlayer().Stop(0);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    // The thirteenth title has no track: dropped without a word.
    ASSERT_EQ(Rows(), 12);
    QStringList numbers, times;
    for (int track = 1; track <= 12; ++track) {
        numbers << QString::asprintf("%02d", track);
        times << QString::asprintf("0:%02d", track + 1);
    }
    EXPECT_EQ(RowTexts(1), numbers);
    EXPECT_EQ(RowTexts(2), times);
    EXPECT_EQ(RowTexts(0).mid(0, 4), (QStringList{"Lied 1", "Who-What", "Zitat", "Lied 4"}));
    EXPECT_EQ(form->txtCdAlbum->text(), "Das Album");
    EXPECT_EQ(form->txtCdArtist->text(), "Die Band");
    EXPECT_EQ(form->txtCdYear->text(), "1987");
    EXPECT_EQ(Mark(4), tmPlaying);
    EXPECT_EQ(form->CdTracksGrid->currentIndex(), Cell(4));

    // The exact request: the disc's query with the user's login and machine in the hello.
    const auto targets = server->Targets();
    ASSERT_EQ(targets.size(), 2u);
    std::string offsets;
    for (int track = 1; track <= 12; ++track)
        offsets += "+" + std::to_string(150 + TrackStartFrame(tracks, track));
    const QRegularExpression query(QString::fromStdString(
        "^/~cddb/cddb\\.cgi\\?cmd=cddb\\+query\\+[0-9a-f]{8}\\+12" +
        QRegularExpression::escape(QString::fromStdString(offsets)).toStdString() + "\\+\\d+" +
        QRegularExpression::escape(QString::fromStdString(Hello())).toStdString() + "$"));
    EXPECT_TRUE(query.match(QString::fromStdString(targets[0])).hasMatch()) << targets[0];
    EXPECT_EQ(targets[1], "/~cddb/cddb.cgi?cmd=cddb+read+rock+0a000c0c+" + Hello());
}

TEST_F(FreeDbTest, SeveralMatchesAreListedAndAChosenOneFillsTheGrid) {
    struct Case {
        const char* reply;
        QString message, hint;
        int matches;
    };
    const Case cases[] = {
        {kExact,
         "Es wurden mehrere Einträge zu diesem Album gefunden!\r\nDoppelklicken Sie auf eines der Einträge "
         "in der "
         "Liste um die\r\n Abfrage nochmals auszuführen.",
         "Es wurden mehrere Einträge zu diesem Album gefunden!\r\nDoppelklicken Sie auf eines der Einträge "
         "in der "
         "Liste um die Abfrage nochmals auszuführen.",
         2},
        {kInexact,
         "Es wurden mehrere Alben gefunden!! Ihre Album-ID\r\nkommt annähernd an die in der Liste "
         "angezeigten "
         "Alben\r\nheran. Falls Ihr Album dabei ist Doppelklicken Sie es mit der\r\nMaus um die Abfrage "
         "nochmals "
         "auszuführen.",
         "Es wurden mehrere Alben gefunden!!\r\nIhre Album-ID kommt annähernd an die in der Liste "
         "angezeigten "
         "Albenheran. Falls Ihr Album dabei ist Doppelklicken Sie es mit derMaus um die Abfrage nochmals "
         "auszuführen.",
         3},
    };
    for (const Case& c : cases) {
        OpenWithGateway(c.reply, Entry(Titles(13)));
        messages.Clear();
        Go();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last().kind, MessageKind::Confirmation);
        EXPECT_EQ(messages.Last().text, c.message);
        EXPECT_TRUE(form->Form2->isVisible());
        EXPECT_FALSE(form->Form2->isModal());
        EXPECT_TRUE(form->Form2->lbFreeDbAlbum->isVisible());
        EXPECT_EQ(form->Form2->lbFreeDbAlbum->toolTip(), c.hint);
        const QStringList lines = ListLines();
        ASSERT_EQ(lines.size(), c.matches + 1);
        EXPECT_EQ(lines.first(), "rock 0a000c0c Die Band / Das Album");
        EXPECT_EQ(lines.last(), ".");
        // The grid keeps its rows until a match is chosen.
        EXPECT_EQ(RowTexts(0).first(), "Titel");

        // The terminating line is no match.
        DoubleClickLine(static_cast<int>(lines.size()) - 1);
        EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
        EXPECT_EQ(messages.Last().text, "Die Auswahl ist nicht korrekt!\r\nVersuchen Sie es noch einmal.");
        EXPECT_TRUE(form->Form2->isVisible());

        // A match: its entry is read; "/" becomes "-" but "?" and quotes stay for the rip's check,
        // and the title beyond the disc's tracks reaches the error handler.
        messages.Clear();
        DoubleClickLine(1);
        EXPECT_FALSE(form->Form2->isVisible());
        const auto targets = server->Targets();
        EXPECT_EQ(targets.back(), "/~cddb/cddb.cgi?cmd=cddb+read+" +
                                      lines[1].section(' ', 0, 1).replace(' ', '+').toStdString() + "+" +
                                      Hello());
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last().kind, MessageKind::Error);
        EXPECT_TRUE(messages.Last().text.contains("Track out of range."))
            << messages.Last().text.toStdString();
        ASSERT_EQ(Rows(), 12);
        EXPECT_EQ(RowTexts(0).mid(0, 3), (QStringList{"Lied 1", "Who-What?", "\"Zitat\""}));
        EXPECT_EQ(form->txtCdAlbum->text(), "Das Album");
        EXPECT_EQ(form->Form2->lbFreeDbAlbum->count(), 0);
    }
}

TEST_F(FreeDbTest, AnyOtherReplyIsShownAsTheServersMessage) {
    OpenWithGateway("202 No match for disc ID 0a000c0c.\r\n", Entry(Titles(12)));
    Go();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Last().title, "FreeDB Server Nachricht!");
    EXPECT_EQ(messages.Last().text, "202 No match for disc ID 0a000c0c.");
    EXPECT_FALSE(form->Form2->lbFreeDbAlbum->isVisible());
    EXPECT_EQ(RowTexts(0).first(), "Titel");
    EXPECT_EQ(server->Targets().size(), 1u);
}

TEST_F(FreeDbTest, AServerThatNeverAnswersTimesOutWhileTheWindowPaints) {
    Open(TwelveTracks());
    SilentServer silent;
    UseGateway(silent.GatewayUrl());
    form->CDDBConnect->SetRequestTimeout(1500);
    int requests = 0;
    form->CDDBConnect->OnSendData = [&requests](TComponent*, const std::string&) { ++requests; };
    form->show();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    form->CdTracksGrid->viewport()->installEventFilter(&counter);
    int paintsDuringLookup = 0;
    While([this] { Go(); },
          [&] {
              if (requests == 0) return false;
              // A second GO while the first lookup waits starts nothing.
              form->btnFreeDBRequest->click();
              form->CdTracksGrid->viewport()->update();
              paintsDuringLookup = counter.paints;
              return false;
          });
    EXPECT_GT(paintsDuringLookup, 0);
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Information);
    EXPECT_EQ(messages.Last().text.toStdString(), "Der Server 127.0.0.1:" + std::to_string(silent.Port()) +
                                                      " hat nicht innerhalb von 1,5 Sekunden geantwortet.");
    EXPECT_FALSE(form->FreeDb->Running());
}

TEST_F(FreeDbTest, TheProxyIsUsedOnlyWhenTicked) {
    OpenWithGateway("202 No match for disc ID 0a000c0c.\r\n", Entry(Titles(12)));
    TinyProxy proxy("rova", "geheim-42");
    form->txtProxyServer->setText(QStringLiteral(" 127.0.0.1 "));
    form->txtProxyPort->setText(QString::number(proxy.Port()));
    form->txtProxyUserName->setText(QStringLiteral("rova"));
    form->txtProxyPasswort->setText(QStringLiteral("geheim-42"));
    std::vector<std::string> urls;
    form->CDDBConnect->OnSendData = [&urls](TComponent*, const std::string& url) { urls.push_back(url); };

    // Unticked: straight to the server, whatever the fields hold.
    Go();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(server->Targets().size(), 1u);
    EXPECT_FALSE(proxy.LogShows("GET " + urls[0]));

    form->cbUseProxy->setChecked(true);
    EXPECT_TRUE(form->txtProxyServer->isEnabled() && form->txtProxyPasswort->isEnabled());
    Go();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(server->Targets().size(), 2u);
    EXPECT_TRUE(proxy.LogShows("GET " + urls[1]));
    EXPECT_EQ(messages.Last().text, "202 No match for disc ID 0a000c0c.");

    // A port that is no whole number reaches the error handler and nothing is sent.
    messages.Clear();
    form->txtProxyPort->setText(QStringLiteral("80.80"));
    Go();
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_EQ(server->Targets().size(), 2u);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Error);
    EXPECT_TRUE(messages.Last().text.contains("'80.80' ist kein gültiger Integerwert"))
        << messages.Last().text.toStdString();

    form->cbUseProxy->setChecked(false);
    EXPECT_FALSE(form->txtProxyServer->isEnabled() || form->txtProxyPort->isEnabled());
}

TEST_F(FreeDbTest, ThePanelsServersFiltersLogoAndHint) {
    Open(TwelveTracks());
    ASSERT_EQ(form->cbFreeDbServer->count(), 11);
    EXPECT_EQ(form->cbFreeDbServer->itemText(0), "gnudb.gnudb.org (Random freedb Server)");
    EXPECT_EQ(form->cbFreeDbServer->itemText(5), "de.freedb.org (Berlin, Germany) - abgeschaltet");
    EXPECT_EQ(form->cbFreeDbServer->currentIndex(), 0);
    // The freedb.org mirrors are gone: marked, and not to be chosen.
    const auto* rows = qobject_cast<QStandardItemModel*>(form->cbFreeDbServer->model());
    EXPECT_TRUE(rows->item(0)->isEnabled());
    for (int row = 1; row < 11; ++row) {
        EXPECT_TRUE(form->cbFreeDbServer->itemText(row).endsWith(") - abgeschaltet")) << row;
        EXPECT_FALSE(rows->item(row)->isEnabled()) << row;
    }

    // Row 0 reaches gnudb's gateway.
    form->SetupFreeDbConnection();
    EXPECT_EQ(form->CDDBConnect->BuildRequestUrl("cddb+stat"),
              "http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+stat" + Hello());
    EXPECT_EQ(form->CDDBConnect->Port(), 80);
    form->cbFreeDbServer->setCurrentIndex(-1);
    form->CDDBConnect->SetServer("http://127.0.0.1:1/~cddb");
    form->SetupFreeDbConnection();
    EXPECT_EQ(form->CDDBConnect->Server(), "http://127.0.0.1:1/~cddb");

    // Digits, "." and backspace pass in the year and the port; anything else is refused.
    form->cbUseProxy->setChecked(true);
    for (QLineEdit* edit : {form->txtCdYear, form->txtProxyPort}) {
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, "19a8");
        EXPECT_EQ(edit->text(), "198") << edit->objectName().toStdString();
        ASSERT_FALSE(messages.Notes().empty());
        EXPECT_EQ(messages.Notes().back().text, "Nur Zahleneingabe!");
        EXPECT_EQ(messages.Notes().back().kind, MessageKind::Information);
        EXPECT_EQ(messages.Notes().back().field, edit);
    }

    // The logo opens gnudb's home page in the browser.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    form->Image1->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://gnudb.org/"))}));

    // The server list's hint is away while its list is open.
    const QString hint = form->cbFreeDbServer->toolTip();
    form->show();
    form->cbFreeDbServer->showPopup();
    EXPECT_TRUE(form->cbFreeDbServer->toolTip().isEmpty());
    form->cbFreeDbServer->hidePopup();
    EXPECT_EQ(form->cbFreeDbServer->toolTip(), hint);
}

}  // namespace
}  // namespace rova::test

#include "FreeDbTest.moc"
