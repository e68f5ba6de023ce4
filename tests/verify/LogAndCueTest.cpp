// The rip log and the cue sheet, read back (the cue sheet also by libcdio's cd-info).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "verify/AccurateRipIds.h"
#include "verify/CueSheet.h"
#include "verify/RipLog.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;
using Kind = TrackVerdict::Kind;

// The "key: value" lines of a text, per section (a section starts at a line without indent;
// the lines before the first track belong to section "").
std::map<std::string, std::map<std::string, std::string>> Fields(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> fields;
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Titel ", 0) == 0 && line.find(':') == std::string::npos) section = line;
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const auto start = line.find_first_not_of(' ');
        fields[section][line.substr(start, colon - start)] = line.substr(colon + 2);
    }
    return fields;
}

DiscToc ThreeTracks() {
    DiscToc toc;
    toc.tracks = {{1, 0, true, 0}, {2, 15537, true, 150}, {3, 31691, true, 0}};
    toc.leadout = 50866;
    return toc;
}

TEST(RipLog, HoldsSettingsTocAndEveryTracksResults) {
    TrackChecksums copy{.crc32 = 0x1234abcd, .arV1 = 0x0a0b0c0d, .arV2 = 0xdeadbeef, .sector450 = 7, .peak = 16384};
    RipLogInput input{.programVersion = "Rova Recorder 2.1",
                      .date = "18.12.2026 01:02",
                      .drive = "D: HL-DT-ST DVDRAM GH24NSD1",
                      .readOffset = 6,
                      .formatSettings = "MP3, 192 kBit/s",
                      .toc = ThreeTracks(),
                      .accurateRipNote = "",
                      .tracks = {{1, "01 Eins.mp3", copy, copy.crc32, {Kind::Accurate, 12, 2}, 0},
                                 {2, "02 Zwei.mp3", copy, 0x99999999, {Kind::Mismatch}, 0},
                                 {3, "03 Drei.mp3", copy, std::nullopt, {Kind::Accurate, 3, 1}, 4}}};
    const std::string log = WriteRipLog(input);
    auto fields = Fields(log);
    EXPECT_EQ(fields[""]["Datum"], "18.12.2026 01:02");
    EXPECT_EQ(fields[""]["Laufwerk"], "D: HL-DT-ST DVDRAM GH24NSD1");
    EXPECT_EQ(fields[""]["Leseversatz"], "+6 Samples");
    EXPECT_EQ(fields[""]["Format"], "MP3, 192 kBit/s");
    EXPECT_EQ(fields[""]["AccurateRip-ID"], DbarFileName(ComputeAccurateRipIds(input.toc)).substr(5, 30));
    EXPECT_EQ(log.rfind("Rova Recorder 2.1", 0), 0u);
    EXPECT_NE(log.find("         2  03:27.12  03:35.29    15537    31690  Audio\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Lead-out: 50866\n"), std::string::npos);

    EXPECT_EQ(fields["Titel 1"]["Datei"], "01 Eins.mp3");
    EXPECT_EQ(fields["Titel 1"]["Spitzenpegel"], "50,0 %");
    EXPECT_EQ(fields["Titel 1"]["Test-CRC32"], "1234abcd");
    EXPECT_EQ(fields["Titel 1"]["Kopie-CRC32"], "1234abcd");
    EXPECT_EQ(fields["Titel 1"]["Test und Kopie"], "gleich");
    EXPECT_EQ(fields["Titel 1"]["AccurateRip v1"], "0a0b0c0d");
    EXPECT_EQ(fields["Titel 1"]["AccurateRip v2"], "deadbeef");
    EXPECT_EQ(fields["Titel 1"]["AccurateRip"], "genau (Vertrauen 12, v2)");
    EXPECT_EQ(fields["Titel 2"]["Test und Kopie"], "verschieden");
    EXPECT_EQ(fields["Titel 2"]["AccurateRip"], "abweichend");
    EXPECT_EQ(fields["Titel 3"].count("Test-CRC32"), 0u);
    EXPECT_EQ(fields["Titel 3"]["Unlesbare Sektoren"], "4");
    EXPECT_EQ(fields["Titel 3"]["Zusammenfassung"],
              "Titel 2 weicht von AccurateRip ab; 2 von 3 Titeln sind genau. Test und Kopie verschieden: Titel 2. "
              "Unlesbare Sektoren in Titel 3.");
}

std::string Tool(const std::vector<std::string>& argv) {
    const auto result = RunCommand(argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

TEST(CueSheet, ReferencesEachTrackFileWithItsPregapAndLibcdioReadsIt) {
    TempDir folder;
    const std::vector<DiscTrack> tracks{DiscTrack::Frames(300), DiscTrack::Frames(200), DiscTrack::Frames(100)};
    CueSheetInput input{.title = "Jazz ist \"anders\"",
                        .performer = "Die \xC3\x84rzte",
                        .date = "2007",
                        .cddbId = 0x0d000603,
                        .toc = ImageToc(tracks),
                        .tracks = {{1, "01 Eins.wav", "Eins", "Die \xC3\x84rzte"},
                                   {2, "02 Zwei.wav", "Zwei", "Gast"},
                                   {3, "03 Drei.wav", "Drei", "Die \xC3\x84rzte"}}};
    input.toc.tracks[1].pregap = 150;
    const std::string cue = WriteCueSheet(input);
    EXPECT_EQ(cue,
              "REM DISCID 0d000603\nREM DATE \"2007\"\nPERFORMER \"Die \xC3\x84rzte\"\nTITLE \"Jazz ist 'anders'\"\n"
              "FILE \"01 Eins.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    PERFORMER \"Die \xC3\x84rzte\"\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    PERFORMER \"Gast\"\n    INDEX 00 00:02:00\n"
              "FILE \"02 Zwei.wav\" WAVE\n    INDEX 01 00:00:00\n"
              "FILE \"03 Drei.wav\" WAVE\n  TRACK 03 AUDIO\n    TITLE \"Drei\"\n    PERFORMER \"Die \xC3\x84rzte\"\n"
              "    INDEX 01 00:00:00\n");

    WriteFileBytes(folder.File("album.cue"), cue);
    for (int number = 1; number <= 3; ++number) {
        WriteFileBytes(folder.File("track.raw"), TrackBytes(tracks, number));
        Tool({"sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", "-L", folder.File("track.raw"),
              folder.File(input.tracks[size_t(number - 1)].fileName)});
    }
    // libcdio opens a sheet only when a .bin of the sheet's name lies beside it.
    WriteFileBytes(folder.File("album.bin"), ReadFileBytes(folder.File("01 Eins.wav")));
    const std::string info = Tool({"cd-info", "--no-header", "--no-device-info", "--no-cddb",
                                   "--cue-file=" + folder.File("album.cue")});
    EXPECT_NE(info.find("CD-ROM Track List (1 - 3)"), std::string::npos) << info;
    // libcdio takes a sheet's text for ISO-8859-1; the sheet is UTF-8, so only plain letters are compared here.
    EXPECT_NE(info.find("CD-TEXT for Disc:\n\tTITLE: Jazz ist 'anders'\n"), std::string::npos) << info;
    for (const auto& track : input.tracks)
        EXPECT_NE(info.find("CD-TEXT for Track  " + std::to_string(track.number) + ":\n\tTITLE: " + track.title + "\n"),
                  std::string::npos) << info;
    EXPECT_NE(info.find("\tTITLE: Zwei\n\tPERFORMER: Gast\n"), std::string::npos) << info;
}

TEST(CueSheet, FileTypeFollowsTheExtensionAndAFirstPregapIsSilence) {
    EXPECT_EQ(CueFileType("01 Titel.MP3"), "MP3");
    EXPECT_EQ(CueFileType("01 Titel.aiff"), "AIFF");
    EXPECT_EQ(CueFileType("01 Titel.ogg"), "WAVE");
    DiscToc toc;
    toc.tracks = {{1, 33, true, 33}};
    toc.leadout = 500;
    CueSheetInput input;
    input.toc = toc;
    input.tracks = {{1, "01 Titel.mp3", "T\nx", "P"}};
    const std::string cue = WriteCueSheet(input);
    EXPECT_NE(cue.find("FILE \"01 Titel.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"T x\"\n    PERFORMER \"P\"\n"
                       "    PREGAP 00:00:33\n    INDEX 01 00:00:00\n"),
              std::string::npos) << cue;
}

}  // namespace
}  // namespace rova::test
