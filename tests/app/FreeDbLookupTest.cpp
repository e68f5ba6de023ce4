// The FreeDB lookup without the window: a view that notes what it is told, a real disc image and
// a local gateway answering in gnudb's format.
#include <gtest/gtest.h>

#include "CdDriveList.h"
#include "app/FreeDbLookup.h"
#include "cddb/LocalHttpServer.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

namespace rova::test {
namespace {

const char* const kEntry =
    "210 misc 0b000c0c CD database entry follows (until terminating `.')\r\n# xmcd\r\n#\r\n"
    "DISCID=0b000c0c\r\nDTITLE=Die Band / Live\r\nDYEAR=1999\r\nTTITLE0=Eins\r\n.\r\n";

class FreeDbLookupTest : public testing::Test {
protected:
    FreeDbLookupTest() {
        const auto drives = cd::ListCdDrives();
        for (size_t i = 0; i < drives.size(); ++i)
            if (drives[i].device == cue) lookup.DriveLetter = cd::DriveLetter(static_cast<int>(i));
    }
    // The gateway answers the query with `queryReply` and every read with the entry.
    void Serve(const std::string& queryReply) {
        server = std::make_unique<LocalHttpServer>([queryReply](const std::string& target) {
            const bool query = target.find("cmd=cddb+query+") != std::string::npos;
            return HttpAnswer{200, query ? queryReply : kEntry};
        });
        connection.SetServer(server->GatewayUrl());
        connection.SetPort(80);
    }

    TempDir folder;
    const std::string cue = WriteDiscImage(folder.Path(), {DiscTrack::Frames(150), DiscTrack::Frames(225)});
    ScopedCdImages images{{cue}};
    std::unique_ptr<LocalHttpServer> server;
    TCDDBConnect connection;
    QStringList told;  // what the view was told, in order
    QStringList matches;
    TFreeDbLookup lookup{
        connection,
        {[this] { told << "prepare"; },
         [this](TFreeDbLookup::Entry entry) {
             told << (entry == TFreeDbLookup::Entry::OfQuery ? "entry of query " : "entry of match ") +
                         QString::fromStdString(connection.GetAlbum());
         },
         [this](const QStringList& lines, bool exact) {
             told << (exact ? "exact matches" : "inexact matches");
             matches = lines;
         },
         [this](const QString& answer) { told << "answer " + answer; },
         [this](const QString&) { told << "failure"; }}};
};

TEST_F(FreeDbLookupTest, EachReplyOfTheQueryReachesTheView) {
    const struct {
        std::string reply;
        QStringList told;
    } cases[] = {
        {"200 misc 0b000c0c Die Band / Live\r\n", {"prepare", "entry of query Live"}},
        {"210 Found exact matches\r\nrock 0a000c0c Die Band / Das Album\r\nmisc 0b000c0c Die Band / "
         "Live\r\n.\r\n",
         {"prepare", "exact matches"}},
        {"211 Found inexact matches\r\nmisc 0b000c0c Die Band / Live\r\n.\r\n",
         {"prepare", "inexact matches"}},
        {"202 No match for disc ID 0b000c0c.\r\n", {"prepare", "answer 202 No match for disc ID 0b000c0c."}},
    };
    for (const auto& c : cases) {
        Serve(c.reply);
        told.clear();
        lookup.Query();
        EXPECT_EQ(told.join('|').toStdString(), c.told.join('|').toStdString()) << c.reply;
        EXPECT_FALSE(lookup.Running());
    }
}

TEST_F(FreeDbLookupTest, TheChosenMatchIsReadAndShown) {
    Serve(
        "210 Found exact matches\r\nrock 0a000c0c Die Band / Das Album\r\nmisc 0b000c0c Die Band / "
        "Live\r\n.\r\n");
    lookup.Query();
    ASSERT_EQ(matches.join('|').toStdString(),
              "rock 0a000c0c Die Band / Das Album|misc 0b000c0c Die Band / Live|.");
    told.clear();
    lookup.ReadMatch(matches[1]);
    EXPECT_EQ(told.join('|').toStdString(), "prepare|entry of match Live");
    EXPECT_EQ(server->Targets().back().rfind("/~cddb/cddb.cgi?cmd=cddb+read+misc+0b000c0c+", 0), 0u)
        << server->Targets().back();
}

TEST_F(FreeDbLookupTest, AFailedRequestIsToldAndASecondQueryDuringOneDoesNothing) {
    SilentServer silent;
    connection.SetServer(silent.GatewayUrl());
    connection.SetRequestTimeout(300);
    int prepared = 0;
    TFreeDbLookup nested{connection,
                         {[&] {
                              ++prepared;
                              EXPECT_TRUE(nested.Running());
                              nested.Query();  // GO pressed again while the first one runs
                          },
                          {},
                          {},
                          {},
                          [&](const QString& failure) { told << failure; }}};
    nested.DriveLetter = lookup.DriveLetter;
    nested.Query();
    EXPECT_EQ(prepared, 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains("nicht innerhalb von")) << told.first().toStdString();
    EXPECT_FALSE(nested.Running());
}

}  // namespace
}  // namespace rova::test
