// `rova rip` proves its tracks: a result line per track against a stand-in AccurateRip database,
// checksums as whipper's accuraterip-checksum computes them, and the log and cue sheet beside
// the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "verify/TrackVerdict.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;
using Kind = TrackVerdict::Kind;

// First, middle and last track: each edge skip.
const std::vector<DiscTrack> kDisc{DiscTrack::Noise(470, 81), DiscTrack::Noise(300, 82), DiscTrack::Noise(320, 83)};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Flips one bit of one sample in the middle of the disc's second track.
void ChangeOneSampleOfTrackTwo(const std::string& audioFile) {
    std::fstream file(audioFile, std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff byte = (470 + 150) * kBytesPerFrame;
    file.seekg(byte);
    const char old = static_cast<char>(file.get());
    file.seekp(byte);
    file.put(static_cast<char>(old ^ 1));
}

class RovaRip : public ::testing::Test {
protected:
    const DiscToc toc = ImageToc(kDisc);
    const std::vector<TrackChecksums> known = ImageChecksums(kDisc);
    TempDir out;

    CommandResult RipAll(const ShiftedImage& image, const std::string& baseUrl) {
        ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", baseUrl}});
        return Rova({"rip", "--drive", image.Drive(), "--tracks", "all", "--out", out.Path(), "--format", "wav",
                     "--album", "Rauschen", "--artist", "Generator"});
    }

    // The lines rova rip must print for our known checksums with these verdicts.
    std::vector<std::string> Expected(const std::vector<TrackVerdict>& verdicts) const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < verdicts.size(); ++i)
            lines.push_back(TrackResultLine(static_cast<int>(i) + 1, known[i], verdicts[i]));
        return lines;
    }
};

TEST_F(RovaRip, EachTracksLineCarriesItsChecksumsAndTheDatabasesVerdict) {
    const std::string accurateRip = DbarBytes({BlockOf(toc, known, 2, false), BlockOf(toc, known, 9, true)});
    struct Case {
        const char* what;
        bool changeTrackTwo;
        std::optional<HttpAnswer> answer;  // none: no server at all
        std::vector<TrackVerdict> verdicts;
    };
    const std::vector<Case> cases{
        {"known rip", false, HttpAnswer{200, accurateRip}, {{Kind::Accurate, 9, 2}, {Kind::Accurate, 9, 2}, {Kind::Accurate, 9, 2}}},
        {"one changed sample", true, HttpAnswer{200, accurateRip},
         {{Kind::Accurate, 9, 2}, {Kind::Mismatch}, {Kind::Accurate, 9, 2}}},
        {"unknown disc", false, HttpAnswer{404, "Not Found"}, {{Kind::NotInDatabase}, {Kind::NotInDatabase}, {Kind::NotInDatabase}}},
        {"no server", false, std::nullopt, {{Kind::Unreachable}, {Kind::Unreachable}, {Kind::Unreachable}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShiftedImage image(kDisc, 0);
        if (c.changeTrackTwo) ChangeOneSampleOfTrackTwo(image.AudioFile());
        std::map<std::string, HttpAnswer> answers;
        if (c.answer) answers[DbarPath(toc)] = *c.answer;
        DatabaseServer server(answers);
        const auto result = RipAll(image, c.answer ? server.BaseUrl() : "http://127.0.0.1:1/accuraterip");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto lines = Lines(result.out);
        auto expected = Expected(c.verdicts);
        if (c.changeTrackTwo) {
            ASSERT_EQ(lines.size(), 3u) << result.out;
            EXPECT_NE(lines[1], TrackResultLine(2, known[1], {Kind::Mismatch}));  // its own checksums
            expected[1] = lines[1];
            EXPECT_TRUE(lines[1].ends_with(" mismatch")) << lines[1];
        }
        EXPECT_EQ(lines, expected);
        if (c.answer) {
            EXPECT_EQ(server.Targets(), std::vector<std::string>{DbarPath(toc)});
        }
    }
}

TEST_F(RovaRip, ChecksumsAreThoseOfWhippersToolOnTheRippedFiles) {
    ShiftedImage image(kDisc, 0);
    const auto result = RipAll(image, "http://127.0.0.1:1/accuraterip");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    const char* const files[] = {"01 Titel.wav", "02 Titel.wav", "03 Titel.wav"};
    for (int track = 1; track <= 3; ++track) {
        const std::string pcm = ReadFileBytes(out.File(files[track - 1])).substr(44);
        const std::string line = lines[size_t(track - 1)];
        EXPECT_NE(line.find(" arv1 " + Hex8(ReferenceChecksum(pcm, 1, track, 3)) + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" arv2 " + Hex8(ReferenceChecksum(pcm, 2, track, 3)) + " "), std::string::npos) << line;
    }
}

TEST_F(RovaRip, TheLogAndTheCueSheetLieBesideTheFilesAndNameTheTracks) {
    ShiftedImage image(kDisc, 0);
    DatabaseServer server({{DbarPath(toc), {200, DbarBytes({BlockOf(toc, known, 4, false)})}}});
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", server.BaseUrl()}});
    const auto result = Rova({"rip", "--drive", image.Drive(), "--tracks", "1,3", "--out", out.Path(), "--format", "wav",
                              "--album", "Live: Rauschen", "--artist", "Generator", "--year", "2026", "--titles",
                              "Eins|Zwei|Drei"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{TrackResultLine(1, known[0], {Kind::Accurate, 4, 1}),
                                                           TrackResultLine(3, known[2], {Kind::Accurate, 4, 1})}));

    const std::string log = ReadFileBytes(out.File("Live- Rauschen.log"));
    for (const std::string& wanted : std::vector<std::string>{"Datei: 01 Eins.wav", "Datei: 03 Drei.wav", "Kopie-CRC32: " + Hex8(known[0].crc32),
                                     "AccurateRip v2: " + Hex8(known[2].arV2), "AccurateRip: genau (Vertrauen 4, v1)",
                                     "Leseversatz: 0 Samples", "Format: WAV"})
        EXPECT_NE(log.find(wanted), std::string::npos) << wanted << " in\n" << log;
    EXPECT_EQ(log.find("Zwei"), std::string::npos) << log;

    const std::string cue = ReadFileBytes(out.File("Live- Rauschen.cue"));
    for (const std::string wanted : {"TITLE \"Live: Rauschen\"", "PERFORMER \"Generator\"", "REM DATE \"2026\"",
                                     "FILE \"01 Eins.wav\" WAVE", "FILE \"03 Drei.wav\" WAVE", "TITLE \"Drei\""})
        EXPECT_NE(cue.find(wanted), std::string::npos) << wanted << " in\n" << cue;
}

TEST(RovaRipCue, PregapsStandAsTheDiscReportsThem) {
    std::vector<DiscTrack> disc{DiscTrack::Noise(300, 84), DiscTrack::Noise(300, 85), DiscTrack::Noise(300, 86)};
    disc[2].pregapFrames = 152;  // 2 s 2 frames, at the end of track 2's file
    ShiftedImage image(disc, 0);
    TempDir out;
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", std::string("http://127.0.0.1:1/accuraterip")}});
    const auto result = Rova({"rip", "--drive", image.Drive(), "--tracks", "all", "--out", out.Path(), "--format",
                              "wav", "--album", "Pausen"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string cue = ReadFileBytes(out.File("Pausen.cue"));
    const std::string trackThree = "  TRACK 03 AUDIO\n    TITLE \"Titel\"\n    PERFORMER \"\"\n"
                                   "    INDEX 00 00:01:73\nFILE \"03 Titel.wav\" WAVE\n    INDEX 01 00:00:00\n";
    EXPECT_NE(cue.find(trackThree), std::string::npos) << cue;
    EXPECT_EQ(cue.find("INDEX 00"), cue.rfind("INDEX 00")) << cue;  // the other tracks have none
}

TEST_F(RovaRip, ATestReadsEachTrackTwiceAndNamesBothCrcs) {
    ShiftedImage image(kDisc, 0);
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", std::string("http://127.0.0.1:1/accuraterip")}});
    const auto result = Rova({"rip", "--drive", image.Drive(), "--tracks", "2,3", "--out", out.Path(), "--format",
                              "mp3", "--album", "Rauschen", "--test"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(lines[i], TrackResultLine(int(i) + 2, known[i + 1], {Kind::Unreachable}) + " test-crc32 " +
                                Hex8(known[i + 1].crc32));
    const std::string log = ReadFileBytes(out.File("Rauschen.log"));
    for (const std::string& wanted : {"Test-CRC32: " + Hex8(known[2].crc32), std::string("Test und Kopie: gleich"),
                                     std::string("Format: MP3, 128 kBit/s")})
        EXPECT_NE(log.find(wanted), std::string::npos) << wanted << " in\n" << log;
}

TEST_F(RovaRip, AnOffsetBeyondWhatDrivesHaveIsRefused) {
    for (const char* offset : {"2940", "-2940", "12a"}) {
        SCOPED_TRACE(offset);
        const auto result = Rova({"rip", "--tracks", "all", "--out", out.Path(), "--offset", offset});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "rova: --offset erwartet den Leseversatz des Laufwerks in Samples, eine Zahl von -2939 "
                              "bis +2939 (rova offset findet ihn)\n");
    }
}

}  // namespace
}  // namespace rova::test
