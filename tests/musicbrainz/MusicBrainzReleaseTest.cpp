// Reading the discid lookup's JSON: the medium that carries the disc, credits, years, hostile text.
#include <gtest/gtest.h>

#include "musicbrainz/MusicBrainzRelease.h"
#include "platform/Exception.h"

namespace rova {
namespace {

// A double album: the disc is the second medium; credits with join phrases and a track credited
// only through its recording.
const char* const kDoubleAlbum = R"({"releases": [{
  "title": "Live\u001b[2J", "date": "1999-11", "country": "XE",
  "artist-credit": [{"name": "A", "joinphrase": " feat. "}, {"name": "B", "joinphrase": ""}],
  "media": [
    {"position": 1, "discs": [{"id": "first-disc"}], "tracks": [{"title": "Wrong"}, {"title": "Wrong"}]},
    {"position": 2, "discs": [{"id": "the-disc"}, {"id": "other"}], "tracks": [
      {"title": "One"},
      {"title": "Two", "recording": {"title": "Two", "artist-credit": [{"name": "C", "joinphrase": ""}]}}]}]},
  {"title": "No matching medium", "media": [{"discs": [{"id": "x"}], "tracks": [{"title": "1"}]}]},
  {"title": "By track count", "date": "n/a", "media": [{"discs": [], "tracks": [{"title": "1"}, {"title": "2"}]}]}
]})";

TEST(MusicBrainzRelease, TheMediumOfTheDiscWithItsCreditsAndTheYear) {
    const auto releases = ParseDiscIdReply(kDoubleAlbum, "the-disc", 2);
    ASSERT_EQ(releases.size(), 2u);
    const TMusicBrainzRelease& live = releases[0];
    EXPECT_EQ(live.title, "Live [2J");
    EXPECT_EQ(live.artist, "A feat. B");
    EXPECT_EQ(live.Year(), "1999");
    EXPECT_EQ(live.ChoiceLine(), "A feat. B / Live [2J (1999-11, XE)");
    ASSERT_EQ(live.tracks.size(), 2u);
    EXPECT_EQ(live.tracks[0].title, "One");
    EXPECT_EQ(live.tracks[0].artist, "A feat. B");
    EXPECT_EQ(live.tracks[1].artist, "C");
    EXPECT_EQ(releases[1].title, "By track count");
    EXPECT_EQ(releases[1].Year(), "");
}

TEST(MusicBrainzRelease, AReplyThatIsNoJsonObjectIsRefused) {
    for (const std::string bad : {"", "<html>", "[1, 2]", "{\"releases\": "})
        EXPECT_THROW(ParseDiscIdReply(bad, "the-disc", 2), Exception) << bad;
    EXPECT_TRUE(ParseDiscIdReply("{}", "the-disc", 2).empty());
}

}  // namespace
}  // namespace rova
