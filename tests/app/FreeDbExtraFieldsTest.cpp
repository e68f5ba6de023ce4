// The FreeDB page's e-mail address and typed server on the real window, against a local gateway
// that speaks protocol level 6; both kept in the extra settings file, never in RecConfig.xml.
#include <QStandardItemModel>
#include <QTest>

#include "CdPageFixture.h"
#include "app/FreeDbExtraFields.h"
#include "cddb/LocalHttpServer.h"

namespace rova::test {
namespace {

// Greek and Japanese letters do not exist in ISO-8859-1, so the expected fields only come out
// right if the entry is decoded as UTF-8. The line with a single dot ends the entry.
const std::string kGreekJapaneseEntry =
    "210 rock 0a000303 CD database entry follows (until terminating `.')\r\n# xmcd\r\n"
    "DTITLE=\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC / \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
    "DYEAR=2021\r\nTTITLE0=\xCE\xA9\xCE\xB4\xCE\xAE\r\nTTITLE1=\xE6\x9D\xB1\xE4\xBA\xAC\r\nTTITLE2=Drei\r\n.\r\n";

class FreeDbExtraFieldsTest : public CdPageTest {
protected:
    // The gateway must be listening before a test asks for its port. It refuses any request
    // without protocol level 6, so a client that asks for a lower level gets no entry at all.
    void SetUp() override {
        server = std::make_unique<LocalHttpServer>([](const std::string& target) {
            if (target.find("&proto=6") == std::string::npos)
                return HttpAnswer{200, "501 Illegal CDDB protocol level.\r\n"};
            // A query gets one exact match; whatever else comes gets the entry. A full lookup is
            // therefore two requests.
            const bool query = target.find("cmd=cddb+query+") != std::string::npos;
            return HttpAnswer{200, query ? "200 rock 0a000303 x / y\r\n" : kGreekJapaneseEntry};
        });
        // Three tracks, to go with TTITLE0 to TTITLE2 of the entry.
        Open({DiscTrack::Seconds(2, 0, 0), DiscTrack::Seconds(3, 0, 0), DiscTrack::Seconds(4, 0, 0)});
    }
    // Typed as a user does: each key goes through the field.
    static void Type(QLineEdit* field, const QString& text) {
        // Backspace on the selected text empties the field even when the new text is empty and
        // keyClicks sends no key.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    std::string ServerText() const { return "127.0.0.1:" + std::to_string(server->Port()) + "/~cddb"; }
    std::string ExtrasFile() const { return ReadFileBytes(appFiles.Folder().File("RovaExtras.ini")); }

    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(FreeDbExtraFieldsTest, TheTypedServerAndAddressAreUsedAndALevelSixEntryFillsTheFields) {
    EXPECT_EQ(form->FreeDbFields->txtFreeDbEmail->text(), FreeDbExtraFields::DefaultEmail());
    // The list stays on its first entry for the whole test, so requests that arrive here prove
    // that the typed server takes precedence.
    EXPECT_EQ(form->cbFreeDbServer->currentIndex(), 0);
    Type(form->FreeDbFields->txtFreeDbEmail, "jane.doe@example.org");
    // The blanks around the text and the slash at its end must not reach the request: the path
    // expected below is "/~cddb/cddb.cgi", with one slash before the script.
    Type(form->FreeDbFields->txtFreeDbServer, QString::fromStdString("  " + ServerText() + "/ "));
    form->btnFreeDBRequest->click();

    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    const auto targets = server->Targets();
    ASSERT_EQ(targets.size(), 2u);
    for (const auto& target : targets) {
        EXPECT_EQ(target.rfind("/~cddb/cddb.cgi?cmd=cddb+", 0), 0u) << target;
        EXPECT_NE(target.find("&hello=jane.doe+example.org+Rova_Recorder+2.1&proto=6"), std::string::npos) << target;
    }
    // DTITLE is split at " / ": the left part is the artist, the right part the album.
    EXPECT_EQ(form->txtCdArtist->text(), QString::fromUtf8("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"));
    EXPECT_EQ(form->txtCdAlbum->text(), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"));
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Text(0), QString::fromUtf8("\xCE\xA9\xCE\xB4\xCE\xAE"));
    EXPECT_EQ(Text(1), QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC"));

    // Kept in the extra settings, back in the next window; RecConfig.xml knows nothing of them.
    Close();
    // Both files are read only after Close, and before the next window opens and could write them
    // again.
    EXPECT_NE(ExtrasFile().find("jane.doe@example.org"), std::string::npos) << ExtrasFile();
    EXPECT_EQ(ReadFileBytes(appFiles.Folder().File("RecConfig.xml")).find("jane.doe"), std::string::npos);
    Open(tracks);
    EXPECT_EQ(form->FreeDbFields->txtFreeDbEmail->text(), "jane.doe@example.org");
    // The field comes back with its closing slash, so the tidying for the request does not change
    // what is kept. Only the outer blanks are left open by trimmed().
    EXPECT_EQ(form->FreeDbFields->txtFreeDbServer->text().trimmed().toStdString(), ServerText() + "/");
}

TEST_F(FreeDbExtraFieldsTest, AWrongAddressOrServerStopsTheLookupBeforeAnythingIsSent) {
    struct Case {
        QString email, server, message;
    };
    // One fault per row: an address without an @, a port above 65535, and a server path that
    // carries a query. "a@b" is enough to pass the address check, so the last two rows reach the
    // server check.
    for (const auto& c : std::vector<Case>{
             {"niemand", "", QString::fromUtf8("Die E-Mail-Adresse \"niemand\" hat nicht die Form Benutzer@Host.")},
             {"a@b", "http://127.0.0.1:99999/~cddb", "ist keine g\xC3\xBCltige Serverangabe"},
             {"a@b", "127.0.0.1/cddb?cmd=x", "ist keine g\xC3\xBCltige Serverangabe"}}) {
        Type(form->FreeDbFields->txtFreeDbEmail, c.email);
        Type(form->FreeDbFields->txtFreeDbServer, c.server);
        // Cleared per row, so that the count of one below belongs to this lookup alone.
        messages.Clear();
        form->btnFreeDBRequest->click();
        ASSERT_EQ(messages.Shown().size(), 1u) << c.server.toStdString();
        EXPECT_TRUE(messages.Last().text.contains(c.message)) << messages.Last().text.toStdString();
    }
    EXPECT_TRUE(server->Targets().empty());

    // An empty address is this login at this machine.
    Type(form->FreeDbFields->txtFreeDbEmail, "");
    Type(form->FreeDbFields->txtFreeDbServer, QString::fromStdString(ServerText()));
    messages.Clear();
    form->btnFreeDBRequest->click();
    // No request had arrived before this lookup, so the first target is its query. The assertion
    // also guards the access to element 0.
    ASSERT_FALSE(server->Targets().empty());
    const std::string email = FreeDbExtraFields::DefaultEmail().replace('@', '+').toStdString();
    EXPECT_NE(server->Targets()[0].find("&hello=" + email + "+Rova_Recorder"), std::string::npos)
        << server->Targets()[0];
}

}  // namespace
}  // namespace rova::test
