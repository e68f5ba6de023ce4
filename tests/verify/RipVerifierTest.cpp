// The verifier the window and `rova rip` share, on a rip session of a disc image read with a read
// offset: its per-track events, the test read's CRC32 and the summary at the end.
#include <gtest/gtest.h>

#include <optional>

#include "audio/ACS_CDROM.h"
#include "audio/RipSession.h"
#include "verify/RipVerifier.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;
using Kind = TrackVerdict::Kind;

const std::vector<DiscTrack> kDisc{DiscTrack::Noise(470, 61), DiscTrack::Noise(300, 62), DiscTrack::Noise(320, 63)};
constexpr int kOffset = -30;

TEST(RipVerifier, TellsEachTracksVerdictAndSumsTheRipUpInGerman) {
    TempDir folder;
    const DiscToc toc = ImageToc(kDisc);
    const auto known = ImageChecksums(kDisc);
    struct Case {
        std::optional<HttpAnswer> answer;  // none: no server at all
        Kind kind;
        std::string summary;
    };
    const std::vector<Case> cases{
        {HttpAnswer{200, DbarBytes({BlockOf(toc, known, 5, false)})}, Kind::Accurate,
         "Alle 3 Titel sind genau (AccurateRip)."},
        {HttpAnswer{404, "Not Found"}, Kind::NotInDatabase, "Die CD ist nicht in der AccurateRip-Datenbank."},
        {std::nullopt, Kind::Unreachable, "Der AccurateRip-Server war nicht erreichbar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        std::map<std::string, HttpAnswer> answers;
        if (c.answer) answers[DbarPath(toc)] = *c.answer;
        DatabaseServer server(answers);
        ScopedEnvironment environment(
            {{"ROVA_ACCURATERIP_URL", c.answer ? server.BaseUrl() : std::string("http://127.0.0.1:1/accuraterip")}});
        ShiftedImage image(kDisc, kOffset);
        TCDIn::RefreshDrives();
        TComponent owner;
        TCDIn* cd = new TCDIn(&owner);
        cd->SetCurrentDrive(std::stoi(image.Drive()));
        cd->SetReadOffset(kOffset);

        RipSessionSettings settings;
        settings.tracks = {{1, "Eins"}, {2, "Zwei"}, {3, "Drei"}};
        settings.format = OutputFormat::Wav;
        settings.tags.album = "Rauschen";
        settings.folder = folder.Path();
        TRipVerifier verifier(settings, toc, "A: Abbild", kOffset);
        std::vector<RipTrackReport> told;
        verifier.trackVerified = [&told](const RipTrackReport& track) { told.push_back(track); };
        verifier.ReadTestCopies(*cd);
        RipSessionEvents events;
        verifier.Watch(events);
        ASSERT_EQ(RipSession(*cd, settings, events).Run().finished, (std::vector<int>{1, 2, 3}));

        const std::vector<RipTrackReport> verified = verifier.Finish();
        ASSERT_EQ(told.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(told[i].number, int(i) + 1);
            EXPECT_EQ(told[i].fileName, verified[i].fileName);
            EXPECT_EQ(told[i].verdict.kind, c.kind);
            EXPECT_EQ(told[i].copy.arV1, known[i].arV1);
            EXPECT_EQ(told[i].copy.arV2, known[i].arV2);
            EXPECT_EQ(told[i].testCrc32, told[i].copy.crc32);
        }
        EXPECT_EQ(told[0].fileName, "01 Eins.wav");
        EXPECT_EQ(verifier.Summary(), c.summary);
        EXPECT_EQ(verifier.WriteLogAndCue(), "");
        EXPECT_NE(ReadFileBytes(folder.File("Rauschen.log")).find("Zusammenfassung: " + c.summary), std::string::npos);
    }
}

}  // namespace
}  // namespace rova::test
