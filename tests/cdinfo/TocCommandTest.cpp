// `rova toc` against cd-info and libdiscid on generated disc images, and its errors on bad images.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cdinfo/DiscReference.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova::test;

namespace {

CommandResult RunToc(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinaryFolder() + "/rova", "toc"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

// `rova toc` output rebuilt from what cd-info and libdiscid say about the image.
std::string ExpectedToc(const ReferenceToc& toc) {
    std::ostringstream out;
    const size_t count = toc.starts.size();
    out << "discid " << LibdiscidFreedbId(toc.starts, toc.leadOut) << "\ntracks " << count << "\noffsets";
    for (int start : toc.starts) out << ' ' << start;
    out << "\nseconds " << toc.leadOut / 75 - toc.starts.front() / 75 << '\n';
    for (size_t i = 0; i < count; ++i) {
        const int end = i + 1 < count ? toc.starts[i + 1] : toc.leadOut;
        const int seconds = (end - toc.starts[i]) / 75;
        char time[16];
        std::snprintf(time, sizeof time, "%d:%02d", seconds / 60, seconds % 60);
        out << "track " << i + 1 << ' ' << toc.starts[i] << ' ' << time << ' ' << (toc.audio[i] ? "audio" : "data")
            << '\n';
    }
    return out.str();
}

struct DiscCase {
    const char* name;
    std::vector<DiscTrack> tracks;
};

std::vector<DiscCase> DiscCases() {
    std::vector<DiscTrack> many;
    for (int i = 0; i < 23; ++i) many.push_back(DiscTrack::Frames(76 + 37 * i, 300.0 + 20 * i, 0));
    return {
        {"one_track", {DiscTrack::Seconds(6)}},  // lead-out on a whole second
        {"data_first", {DiscTrack::Data(4 * 75 + 3), DiscTrack::Seconds(3.5), DiscTrack::Frames(2 * 75 + 1)}},
        {"data_last", {DiscTrack::Seconds(2), DiscTrack::Frames(150), DiscTrack::Data(230)}},
        {"twenty_three_tracks", many},
    };
}

void PrintTo(const DiscCase& disc, std::ostream* out) { *out << disc.name; }

class TocOfImage : public testing::TestWithParam<DiscCase> {};

TEST_P(TocOfImage, MatchesCdInfoAndLibdiscid) {
    TempDir folder;
    const std::string cue = WriteDiscImage(folder.Path(), GetParam().tracks);
    const ReferenceToc reference = ReadWithCdInfo(cue);
    ASSERT_EQ(reference.starts.size(), GetParam().tracks.size());

    ScopedCdImages images({cue});
    const int drive = DriveIndexOf(cue);
    ASSERT_GE(drive, 0);
    const CommandResult result = RunToc({"--drive", std::to_string(drive)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, ExpectedToc(reference));
}

INSTANTIATE_TEST_SUITE_P(Images, TocOfImage, testing::ValuesIn(DiscCases()),
                         [](const auto& test) { return std::string(test.param.name); });

struct BadImage {
    const char* name;
    std::string (*write)(const std::string& folder);
    const char* expected;  // part of the error line
};

std::string MissingBin(const std::string& folder) {
    const std::string cue = WriteDiscImage(folder, {DiscTrack::Seconds(1)});
    std::filesystem::remove(folder + "/disc.bin");
    return cue;
}

// The last track starts behind the end of the .bin.
std::string ShortBin(const std::string& folder) {
    const std::string cue = WriteDiscImage(folder, {DiscTrack::Seconds(2), DiscTrack::Seconds(2), DiscTrack::Seconds(2)});
    std::filesystem::resize_file(folder + "/disc.bin", 2352 * 225);
    return cue;
}

std::string NoTracks(const std::string& folder) {
    WriteFileBytes(folder + "/disc.bin", std::string(2352 * 10, '\0'));
    WriteFileBytes(folder + "/disc.cue", "FILE \"disc.bin\" BINARY\n");
    return folder + "/disc.cue";
}

std::string HundredTracks(const std::string& folder) {
    std::vector<int> starts;
    for (int i = 0; i < 100; ++i) starts.push_back(150 + 75 * i);
    return WriteSilentImage(folder, "disc", starts, 150 + 75 * 101);
}

TEST(TocOfBadImage, FailsWithOneClearLine) {
    const BadImage cases[] = {
        {"missing bin", MissingBin, "ist kein CD-Laufwerk"},
        {"short bin", ShortBin, "Titel 3 endet vor seinem Anfang (ist die Abbild-Datei zu kurz?)"},
        {"no tracks", NoTracks, "die CD hat keine Titel"},
        {"100 tracks", HundredTracks, "ist kein CD-Laufwerk"},
    };
    for (const BadImage& bad : cases) {
        SCOPED_TRACE(bad.name);
        TempDir folder;
        const std::string cue = bad.write(folder.Path());
        ScopedCdImages images({cue});
        // A hardware drive would come first; an image that is left out leaves no drive at all.
        const int drive = DriveIndexOf(cue);
        const CommandResult result = RunToc({"--drive", std::to_string(drive < 0 ? 25 : drive)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(bad.expected), std::string::npos) << result.err;
    }
}

TEST(TocOfBadImage, FifosAndFoldersAreLeftOutWithAWarning) {
    TempDir folder;
    const std::string fifo = folder.File("pipe.cue");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = folder.File("folder.cue");
    std::filesystem::create_directory(directory);
    const std::string fifoBinFolder = folder.File("fifo-bin");
    std::filesystem::create_directory(fifoBinFolder);
    const std::string cueOfFifo = WriteDiscImage(fifoBinFolder, {DiscTrack::Seconds(1)});
    std::filesystem::remove(fifoBinFolder + "/disc.bin");
    ASSERT_EQ(mkfifo((fifoBinFolder + "/disc.bin").c_str(), 0600), 0);
    TempDir good;
    const std::string goodCue = WriteDiscImage(good.Path(), {DiscTrack::Seconds(2)});

    ScopedCdImages images({fifo, directory, cueOfFifo, goodCue});
    const int drive = DriveIndexOf(goodCue);
    ASSERT_GE(drive, 0);
    const auto start = std::chrono::steady_clock::now();
    const CommandResult result = RunToc({"--drive", std::to_string(drive)});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("discid ", 0), 0u) << result.out;
    for (const auto& [image, part] : std::vector<std::pair<std::string, std::string>>{
             {fifo, fifo}, {directory, directory}, {cueOfFifo, fifoBinFolder + "/disc.bin"}})
        EXPECT_NE(result.err.find("CD-Abbild " + image + " wird ausgelassen: " + part +
                                  " ist keine gewöhnliche Datei."),
                  std::string::npos)
            << result.err;
}

TEST(RovaHelp, EveryCommandShowsItsUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"devices", "--help"},
                                               {"toc", "--help"},
                                               {"cddb", "query", "--help"},
                                               {"record", "-h"},
                                               {"rip", "--tracks", "1", "--help"}}) {
        std::vector<std::string> argv{BinaryFolder() + "/rova"};
        argv.insert(argv.end(), args.begin(), args.end());
        const CommandResult result = RunCommand(argv);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        EXPECT_EQ(result.out.rfind("rova " + args[0], 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
}

TEST(TocCommand, RefusesABadDriveNumber) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--drive", "x"}, {"--drive"}, {"--speed"}}) {
        const CommandResult result = RunToc(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("rova: ", 0), 0u) << result.err;
    }
}

}  // namespace
