// The reply parser on its own: text decoding, status codes, match lines, the entry's keys and the
// encoding of request values.
#include <gtest/gtest.h>

#include "cddb/CddbReply.h"
#include "cddb/CddbRequest.h"
#include "platform/Exception.h"

namespace rova {
namespace {

struct EntryCase {
    const char* name;
    std::string text;
    std::string album;
    std::string artist;
    std::string year;
    std::vector<std::string> titles;
};

void PrintTo(const EntryCase& entryCase, std::ostream* out) { *out << entryCase.name; }

class EntryKeys : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryKeys, GettersFollowTheMatchingAndSplittingRules) {
    const auto& c = GetParam();
    const TCddbEntry entry(c.text);
    EXPECT_EQ(entry.Album(), c.album);
    EXPECT_EQ(entry.Artist(), c.artist);
    EXPECT_EQ(entry.Year(), c.year);
    EXPECT_EQ(entry.TrackTitles(), c.titles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryKeys,
    testing::Values(
        EntryCase{"ArtistAndAlbum", "DTITLE=Artist / Album\n", "Album", "Artist", "", {}},
        EntryCase{"NoSlashIsAlbumOnly", "DTITLE=  Only \n", "Only", "", "", {}},
        EntryCase{"SplitAtTheSeparator", "DTITLE=AC/DC / Back in Black\n", "Back in Black", "AC/DC", "", {}},
        EntryCase{"BareSlashWithoutSeparator", "DTITLE=Artist/Album\n", "Album", "Artist", "", {}},
        EntryCase{"FirstSeparatorCounts", "DTITLE=A / B / C\n", "B / C", "A", "", {}},
        EntryCase{"LowerCaseKeys",
                  "dtitle=Band / Platte\ndyear=1999\nttitle0=Eins\n",
                  "Platte",
                  "Band",
                  "1999",
                  {"Eins"}},
        EntryCase{"LastYearWins", "DYEAR=1998\nDYEAR= 2001 \n", "", "", "2001", {}},
        EntryCase{"LastTitleWins", "DTITLE=A / B\nDYEAR=1\nDTITLE=C / D\n", "D", "C", "1", {}},
        EntryCase{"ContinuedTitleIsJoined",
                  "DTITLE=Very Long Band / Very Lo\nDTITLE=ng Album\n",
                  "Very Long Album",
                  "Very Long Band",
                  "",
                  {}},
        EntryCase{
            "TitlesInLineOrderUntrimmedContinued",
            "TTITLE0= Eins \nTTITLE1=Zwei, erster Teil\nTTITLE1=, zweiter Teil\nTTITLE2=Drei\nTTITLE2\n",
            "",
            "",
            "",
            {" Eins ", "Zwei, erster Teil, zweiter Teil", "Drei"}},
        EntryCase{"TitlesGoToTheirNumbers",
                  "TTITLE2=Drei\nTTITLE0=Null\nTTITLE1=Ei\nTTITLE2=, wieder\nTTITLE1=ns\n",
                  "",
                  "",
                  "",
                  {"Null", "Eins", "Drei, wieder"}},
        EntryCase{
            "MissingNumbersStayEmpty", "TTITLE3=Vier\nTTITLE0=Eins\n", "", "", "", {"Eins", "", "", "Vier"}},
        EntryCase{"NumbersBeyondACdAreLeftOut",
                  "TTITLE0=A\nTTITLE99=x\nTTITLE123456789=y\nTTITLEx=z\nTTITLE=w\n",
                  "",
                  "",
                  "",
                  {"A"}},
        EntryCase{"EscapesDecodedAndControlsBlanked",
                  "DTITLE=Band\\tEins / Alb\\\\um\x1b[31m\nDYEAR=19\x07"
                  "99\nTTITLE0=Zwei\\nZeilen\x7f\x01\\x\n",
                  "Alb\\um [31m",
                  "Band Eins",
                  "19 99",
                  {"Zwei Zeilen  \\x"}},
        EntryCase{"CommentsStatusAndEndNeverMatch",
                  "210 rock 12345678 DTITLE=x / y\r\n#DTITLE=a / b\r\n# DYEAR=1\r\n.\r\n",
                  "",
                  "",
                  "",
                  {}},
        EntryCase{"LineEndsOfAllKinds", "DTITLE=A / B\rDYEAR=2\r\nTTITLE0=T\n", "B", "A", "2", {"T"}},
        EntryCase{"NoEqualsSignGivesEmptyValue", "DTITLE\nDYEAR\n", "", "", "", {}}),
    [](const testing::TestParamInfo<EntryCase>& entryCase) { return std::string(entryCase.param.name); });

TEST(CddbReplyText, DecodesUtf8AndLatin1AndStopsAtNul) {
    EXPECT_EQ(DecodeReplyBody("Die \xC3\x84rzte"), "Die \xC3\x84rzte");         // valid UTF-8 stays
    EXPECT_EQ(DecodeReplyBody("Die \xC4rzte"), "Die \xC3\x84rzte");             // Latin-1 converted
    EXPECT_EQ(DecodeReplyBody("\xC3\x84 und \xFC"), "\xC3\x83\xC2\x84 und \xC3\xBC");  // mixed: all Latin-1
    EXPECT_EQ(DecodeReplyBody(std::string("200 ok\0junk", 11)), "200 ok");
    EXPECT_EQ(DecodeReplyBody(""), "");
}

TEST(CddbReplyText, StatusCodeNeedsThreeDigits) {
    EXPECT_EQ(ReplyStatusCode("200 rock 0d000603 x"), 200);
    EXPECT_EQ(ReplyStatusCode("211"), 211);
    for (const std::string bad : {"<html>", "20", "", " 200", "2x0 y"}) {
        EXPECT_THROW(ReplyStatusCode(bad), EConvertError) << bad;
    }
    try {
        ReplyStatusCode("<html><body>");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'<ht' ist kein gültiger Integerwert");
    }
}

TEST(CddbReplyText, TrimAndSplitLines) {
    EXPECT_EQ(TrimReply("\r\n 200 rock x \r\n\t"), "200 rock x");
    EXPECT_EQ(SplitReplyLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitReplyLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(CddbMatchLine, CategoryAndDiscIdFromMatchOrStatusLine) {
    struct Case {
        std::string line, category, discId;
    };
    for (const auto& c : std::vector<Case>{{"rock 0d000603 Die Band / Album", "rock", "0d000603"},
                                           {"200 rock 0d000603 Die Band / Album", "rock", "0d000603"},
                                           {"210  misc 7a0b5c09 x", "misc", "7a0b5c09"},
                                           {"rock 0d000603\r\n.", "rock", "0d000603"},
                                           {"rock", "rock", ""},
                                           {"", "", ""}}) {
        const TCddbMatch match = ParseMatchLine(c.line);
        EXPECT_EQ(match.category, c.category) << c.line;
        EXPECT_EQ(match.discId, c.discId) << c.line;
    }
}

TEST(CddbRequestValues, PlainValuesStayAndOthersAreEncoded) {
    struct Case {
        std::string value, encoded;
    };
    for (const auto& c : std::vector<Case>{{"Kelt", "Kelt"},
                                           {"Rova_Recorder", "Rova_Recorder"},
                                           {"2.1", "2.1"},
                                           {"host-1.example.org", "host-1.example.org"},
                                           {"0d000603", "0d000603"},
                                           {"Jane Doe", "Jane+Doe"},
                                           {"rock&proto=6", "rock%26proto%3D6"},
                                           {"a+b#c%d", "a%2Bb%23c%25d"},
                                           {"x\r\nHost: y", "x%0D%0AHost%3A+y"},
                                           {"J\xC3\xB6rg", "J%C3%B6rg"}}) {
        EXPECT_EQ(EncodeCddbValue(c.value), c.encoded) << c.value;
    }
    EXPECT_EQ(CddbCommand({"cddb", "read", "rock", "0d000603", ""}), "cddb+read+rock+0d000603+");
}

}  // namespace
}  // namespace rova
