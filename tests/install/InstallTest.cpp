// `cmake --install` into a temporary prefix, then the installed programs with the build folder
// hidden: they find our libraries in their private folder, load nothing from the build tree, and
// keep their files in the user's configuration folder.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "CdDriveList.h"
#include "install/InstalledTree.h"
#include "platform/MainThread.h"
#include "support/AlsaFixture.h"
#include "support/ChildProcess.h"
#include "support/DiscImage.h"

namespace fs = std::filesystem;
using namespace rova::test;

namespace {

const std::set<std::string> kPrivateLibraries{"libbass.so",  "libbasscd.so",       "libbasswma.so",
                                              "libcdrip.so", "librovaxwrapper.so", "librovaweb.so",
                                              "librovasecret.so"};

// Every folder in the RUNPATH (or RPATH) of an ELF file is relative to the file itself.
void ExpectOnlyOwnFolderSearched(const std::string& file) {
    const CommandResult dynamic = RunCommand({"readelf", "-d", file});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err;
    std::istringstream lines(dynamic.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
        const size_t open = line.find('['), close = line.rfind(']');
        ASSERT_TRUE(open != std::string::npos && close > open) << line;
        const std::string folders = line.substr(open + 1, close - open - 1);
        std::istringstream entries(folders + ":");  // so that a trailing empty entry is read too
        for (std::string folder; std::getline(entries, folder, ':');)
            EXPECT_EQ(folder.rfind("$ORIGIN", 0), 0u) << file << ": " << line;
    }
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

int DriveIndexOf(const std::string& image) {
    const auto drives = rova::cd::ListCdDrives();
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].image && drives[i].device == image) return static_cast<int>(i);
    return -1;
}

TEST(Install, ProgramsInBinOurLibrariesInTheirPrivateFolderNothingOfTheTests) {
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.InstallLog();
    const std::string bin = ROVA_INSTALL_BINDIR "/";
    const std::string privateFolder = ROVA_PRIVATE_LIBDIR "/";
    std::set<std::string> programs, libraries, elsewhere;
    for (const std::string& file : tree.Files()) {
        if (file.rfind(bin, 0) == 0)
            programs.insert(file.substr(bin.size()));
        else if (file.rfind(privateFolder, 0) == 0)
            libraries.insert(file.substr(privateFolder.size()));
        else if (file.rfind(ROVA_INSTALL_DATADIR "/", 0) != 0)
            elsewhere.insert(file);
    }
    EXPECT_EQ(programs, (std::set<std::string>{"rova", "rova-recorder"}));
    EXPECT_EQ(libraries, kPrivateLibraries);
    EXPECT_EQ(elsewhere, std::set<std::string>{}) << "only bin, the private library folder and share";

    // Search paths only relative to the object itself: none into the build tree or anywhere else.
    for (const std::string& file : tree.Files()) {
        if (file.rfind(bin, 0) == 0 || file.rfind(privateFolder, 0) == 0)
            ExpectOnlyOwnFolderSearched(tree.Prefix() + "/" + file);
    }
}

// An empty RUNPATH entry stands for the current folder: every start would look there for each
// library first.
TEST(Install, BuiltProgramsAndLibrariesSearchOnlyBesideThemselves) {
    for (const char* file : {"rova", "rova-recorder"}) ExpectOnlyOwnFolderSearched(BinaryFolder() + "/" + file);
    for (const std::string& file : kPrivateLibraries) ExpectOnlyOwnFolderSearched(BinaryFolder() + "/" + file);
}

TEST(Install, InstalledRovaRunsWithTheBuildHiddenAndKeepsItsFilesInTheConfigFolder) {
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.InstallLog();
    const TempDir work;
    const std::vector<DiscTrack> tracks{DiscTrack::Seconds(1.5), DiscTrack::Frames(2 * 75 + 7, 330, 550)};
    const std::string cue = WriteDiscImage(work.Path(), tracks);
    ScopedCdImages images({cue});
    const std::string drive = std::to_string(DriveIndexOf(cue));
    ASSERT_NE(drive, "-1");
    const std::string config = work.File("config");

    const CommandResult help = RunCommand(WithBuildHidden({tree.Program("rova"), "--help"}));
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("rova rip"), std::string::npos) << help.out;

    // The table of contents agrees with the one the build's own program reads.
    const CommandResult built = RunCommand({BinaryFolder() + "/rova", "toc", "--drive", drive});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const CommandResult toc = RunCommand(WithBuildHidden({tree.Program("rova"), "toc", "--drive", drive}));
    EXPECT_EQ(toc.exitCode, 0) << toc.err;
    EXPECT_EQ(toc.out, built.out);

    // A rip loads the CD library and, for its AccurateRip lookup, the web library from the private
    // folder, and writes its settings to the config folder.
    fs::create_directory(work.File("ld"));
    fs::create_directory(work.File("out"));
    const CommandResult rip = RunCommand(WithBuildHidden(
        {tree.Program("rova"), "rip", "--drive", drive, "--tracks", "2", "--titles", "Eins|Zwei", "--format",
         "wav", "--out", work.File("out")},
        {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + work.File("ld/ld"), "XDG_CONFIG_HOME=" + config}));
    ASSERT_EQ(rip.exitCode, 0) << rip.err;
    EXPECT_EQ(fs::file_size(work.File("out/02 Zwei.wav")), 44u + (2 * 75 + 7) * kBytesPerFrame);
    const std::set<std::string> loaded = InitialisedObjects(work.File("ld"));
    EXPECT_EQ(Within(loaded, tree.PrivateLibraryFolder()),
              (std::set<std::string>{tree.PrivateLibraryFolder() + "/libcdrip.so",
                                     tree.PrivateLibraryFolder() + "/librovaweb.so"}));
    EXPECT_EQ(Within(loaded, BuildFolder()), std::set<std::string>{});
    EXPECT_TRUE(fs::exists(config + "/rova-recorder/tmp.rova"));
    EXPECT_EQ(FilesIn(tree.Prefix() + "/" ROVA_INSTALL_BINDIR),
              (std::set<std::string>{"rova", "rova-recorder"}))
        << "nothing written beside the installed programs";
}

TEST(Install, InstalledWindowStartsWithTheBuildHidden) {
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.InstallLog();
    const TempDir work;
    WriteFileBytes(work.File("tone.raw"), AlsaFixture::CountingFrames(4410));
    const AlsaFixture devices({{"rova_tone", "Rova Testton", work.File("tone.raw")}});
    const std::string config = work.File("config");
    const std::string log = work.File("window.log");
    ChildProcess window(WithBuildHidden({tree.Program("rova-recorder")},
                                        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config,
                                         "XDG_RUNTIME_DIR=" + work.Path()}),
                        {}, log);

    // Up: BASS and the CD library loaded, the CD source's settings written, and the window, about to
    // show, listens for the end of the session.
    const std::string bass = tree.PrivateLibraryFolder() + "/libbass.so";
    const std::string cdLibrary = tree.PrivateLibraryFolder() + "/libcdrip.so";
    const std::string settings = config + "/rova-recorder/tmp.rova";
    ASSERT_TRUE(rova::PumpUntil(
        [&] {
            if (!window.Running()) return true;
            const std::set<std::string> mapped = MappedFiles(window.Pid());
            return mapped.count(bass) && mapped.count(cdLibrary) && fs::exists(settings) &&
                   CatchesSignal(window.Pid(), SIGTERM);
        },
        60000));
    ASSERT_TRUE(window.Running()) << ReadFileBytes(log);
    EXPECT_EQ(Within(MappedFiles(window.Pid()), BuildFolder()), std::set<std::string>{});

    // SIGTERM closes the window as its close button does: it ends normally, removes tmp.rova and
    // writes its settings file into the config folder.
    kill(window.Pid(), SIGTERM);
    EXPECT_EQ(window.Wait(30000), 0) << ReadFileBytes(log);
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_NE(ReadFileBytes(config + "/rova-recorder/RecConfig.xml").find("RovaRecorder"), std::string::npos);
    EXPECT_EQ(FilesIn(tree.Prefix() + "/" ROVA_INSTALL_BINDIR),
              (std::set<std::string>{"rova", "rova-recorder"}))
        << "nothing written beside the installed programs";
}

}  // namespace
