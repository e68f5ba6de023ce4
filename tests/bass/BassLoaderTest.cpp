// The loader against real shared objects: the scripted double, its variants and our libraries.
// Each test case runs in a process of its own (ctest), so the binding state starts fresh.
#include <gtest/gtest.h>

#include <filesystem>

#include "BassTestSupport.h"
#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/ElfSection.h"
#include "bass/BassLibraryInstances.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"

namespace rova::bass {
namespace {

using test::DoubleFolder;
using test::FixtureFolder;
namespace fs = std::filesystem;

template <typename E, typename F>
std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    return "(nothing raised)";
}

TEST(BassLoader, OurLibrariesExportEveryNameTheLoaderBinds) {
    EXPECT_EQ(LoadBassLibraries(test::RealLibraryFolder(), 0, true, true), 3);
    EXPECT_NE(BassEntry(BassFunction::BASS_FXGetParameters, 0), nullptr);
    EXPECT_NE(BassCDEntry(BassCdFunction::BASS_CD_Analog_GetPosition, 0), nullptr);
    EXPECT_NE(BassWmaEntry(BassWmaFunction::BASS_WMA_EncodeClose, 0), nullptr);
    EXPECT_EQ(BASS_GetVersion(0)(), 2u);
}

TEST(BassLoader, SecondCallWithCdLoadsNothingMore) {
    EXPECT_EQ(LoadBassLibraries(DoubleFolder(), 0, true, false), 2);
    EXPECT_EQ(LoadBassLibraries(DoubleFolder(), 0, true, false), 2);
    EXPECT_EQ(BassLoadCount(0), 1);
    EXPECT_EQ(BassCDLoadCount(0), 1);
    EXPECT_TRUE(BassLoaded && BassCDLoaded && !BassWmaLoaded);
}

TEST(BassLoader, DirectoryGetsTrailingSlashAndEmptyDirectorySearchesBesideTheProgram) {
    LoadBassLibraries(DoubleFolder(), 7, false, false);
    EXPECT_EQ(BassDir, DoubleFolder() + "/");
    EXPECT_EQ(BassInstance, 0);  // an unknown selector keeps the instance

    UnloadBass(0);
    BassLoaded = false;
    EXPECT_EQ(LoadBassLibraries("", 0, true, false), 2);
    EXPECT_EQ(BassDir, "");
    EXPECT_EQ(BassLibraryPath(0, false), "libbass.so");
}

TEST(BassLoader, MissingNameFailsEveryAttemptAndLeavesTheFile) {
    BassDir = FixtureFolder("missing_name") + "/";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(MessageOf<EBass>([] { LoadBass(0); }), "Load Bass error count = 1");
        EXPECT_TRUE(BassReloadPending(0));
        EXPECT_EQ(BassLoadCount(0), 0);
    }
    EXPECT_TRUE(fs::exists(BassDir + "libbass.so"));
    EXPECT_EQ(LoadBassLibraries(FixtureFolder("missing_name"), 0, false, false), 0);
}

struct VersionCase {
    const char* variant;
    const char* message;  // empty: accepted
};

class BassVersionCheck : public testing::TestWithParam<VersionCase> {};

TEST_P(BassVersionCheck, CdLoadChecksVersionWordAndFileVersion) {
    BassDir = FixtureFolder(GetParam().variant) + "/";
    LoadBass(0);
    EXPECT_EQ(MessageOf<EBass>([] { LoadBassCD(0); }),
              *GetParam().message ? GetParam().message : "(nothing raised)");
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BassVersionCheck,
    testing::Values(VersionCase{"word_2_1", ""},
                    VersionCase{"refused_word", "Incorrect Bass library version loaded: 0.514"},
                    VersionCase{"file_1_9", "Incorrect Bass library version loaded: 1.9.0.0"},
                    VersionCase{"no_version", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.variant); });

TEST(BassLoader, VersionInfoReadsOurLibrarysFileVersion) {
    BassDir = test::RealLibraryFolder() + "/";
    LoadBass(0);
    void* module = dlopen((BassDir + "libbass.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    const TBASS_VersionInfo info(module);
    EXPECT_TRUE(info.Valid());
    EXPECT_EQ(info.FileVersionText(), "2.0.0.0");
    EXPECT_EQ(info.FileVersionMS(), 0x20000u);
    dlclose(module);
}

TEST(BassLoader, DamagedLibraryFilesHaveNoVersionBlock) {
    const std::string library = test::ReadFileBytes(test::RealLibraryFolder() + "/libbass.so");
    ASSERT_EQ(
        ReadElfSection(test::RealLibraryFolder() + "/libbass.so", ROVA_VERSION_SECTION).value_or("").size(),
        sizeof(RovaFixedFileInfo));
    test::TempDir folder;
    const std::string damaged = folder.File("libbass.so");
    for (const size_t length : {size_t{0}, size_t{10}, size_t{64}, size_t{4096}, library.size() - 1}) {
        test::WriteFileBytes(damaged, library.substr(0, length));
        EXPECT_FALSE(ReadElfSection(damaged, ROVA_VERSION_SECTION)) << length;
    }
    std::string garbledHeaders = library;
    for (size_t i = 0x20; i < 0x40; ++i) garbledHeaders[i] = '\xff';  // section table offset and sizes
    test::WriteFileBytes(damaged, garbledHeaders);
    EXPECT_FALSE(ReadElfSection(damaged, ROVA_VERSION_SECTION));
    EXPECT_FALSE(ReadElfSection(folder.File("none.so"), ROVA_VERSION_SECTION));
}

TEST(BassLoader, CdAddOnKeepsOneInstance) {
    LoadBassLibraries(DoubleFolder(), 0, false, false);
    for (auto action : {+[] { LoadBassCD(1); }, +[] { UnloadBassCD(2); }, +[] { UnbindBassCD(1); }})
        EXPECT_EQ(MessageOf<EBassCD>(action), "BassCD v2.0 does not support multiple instances.");
}

TEST(BassLoader, LoadsAreCountedAndTheLastUnloadClearsEveryEntry) {
    BassDir = DoubleFolder() + "/";
    LoadBass(0);
    LoadBass(0);
    UnloadBass(0);
    EXPECT_EQ(BassLoadCount(0), 1);
    EXPECT_NE(BassEntry(BassFunction::BASS_Init, 0), nullptr);
    EXPECT_EQ(BASS_GetVersion(0)(), 2u);

    UnloadBass(0);
    EXPECT_EQ(BassLoadCount(0), 0);
    EXPECT_TRUE(BassReloadPending(0));
    for (const auto& proc : BassProcs) EXPECT_EQ(BassEntry(proc.Function, 0), nullptr) << proc.Name;
    EXPECT_EQ(MessageOf<EBass>([] { BASS_Init(0); }), "Bass function not loaded : BASS_Init");
}

TEST(BassLoader, SecondInstanceRunsFromItsOwnCopy) {
    test::ScopedTempFolder temp;
    BassDir = DoubleFolder() + "/";
    LoadBass(0);
    LoadBass(1);
    const std::string copy = temp.Folder().File("libbass1.so");
    EXPECT_EQ(BassLibraryPath(1, false), copy);
    ASSERT_TRUE(fs::exists(copy));
    // A separate mapping: its own code and its own state.
    EXPECT_NE(BassEntry(BassFunction::BASS_Init, 1), BassEntry(BassFunction::BASS_Init, 0));
    test::DoubleScript(DoubleFolder()).SetError(14);
    EXPECT_EQ(BASS_ErrorGetCode(0)(), 14);
    EXPECT_EQ(BASS_ErrorGetCode(1)(), 0);
}

TEST(BassLoader, BrokenCopyIsReplacedOnce) {
    test::ScopedTempFolder temp;
    const std::string copy = temp.Folder().File("libbass1.so");
    fs::copy_file(FixtureFolder("missing_name") + "/libbass.so", copy);
    BassDir = DoubleFolder() + "/";
    LoadBass(1);
    EXPECT_EQ(BassLoadCount(1), 1);
    EXPECT_NE(BassEntry(BassFunction::BASS_StreamFree, 1), nullptr);
}

TEST(BassLoader, BrokenSourceFailsAfterTheOneRetry) {
    test::ScopedTempFolder temp;
    BassDir = FixtureFolder("missing_name") + "/";
    EXPECT_EQ(MessageOf<EBass>([] { LoadBass(1); }), "Load Bass error count = 1");
    EXPECT_TRUE(fs::exists(BassDir + "libbass.so"));  // the library itself is never deleted
}

TEST(BassLoader, CopyWithoutSourceNamesTheMissingFile) {
    test::ScopedTempFolder temp;
    test::TempDir empty;
    BassDir = empty.Path() + "/";
    EXPECT_EQ(MessageOf<EBass>([] { LoadBass(1); }),
              "Cannot locate Bass library : " + empty.Path() + "/libbass.so");
}

TEST(BassLoader, ThisRunsCopiesAreDeletedAtTheEndAndOthersKept) {
    test::ScopedTempFolder temp;
    BassDir = DoubleFolder() + "/";
    const std::string earlier = temp.Folder().File("libbasswma2.so");
    fs::copy_file(DoubleFolder() + "/libbasswma.so", earlier);
    {
        BassLibraryInstances binding("libbasswma.so", {"BASS_WMA_EncodeClose"}, 3, [](const std::string& message) {
            return std::make_exception_ptr(EBassWma(message));
        });
        binding.LibraryPath(1, true, false);
        binding.LibraryPath(2, true, false);
        EXPECT_EQ(binding.TempCopies(), std::vector<std::string>{temp.Folder().File("libbasswma1.so")});
    }
    EXPECT_FALSE(fs::exists(temp.Folder().File("libbasswma1.so")));
    EXPECT_TRUE(fs::exists(earlier));
}

TEST(BassLoader, WmaInstanceLoadsFromACopy) {
    test::ScopedTempFolder temp;
    EXPECT_EQ(LoadBassLibraries(DoubleFolder(), 0, false, true), 3);
    LoadBass(2);
    LoadBassWma(2);
    EXPECT_EQ(BassWmaLoadCount(2), 1);
    EXPECT_TRUE(fs::exists(temp.Folder().File("libbasswma2.so")));
}

TEST(BassLoader, BrokenWmaCopyIsReplacedOnce) {
    test::ScopedTempFolder temp;
    test::WriteFileBytes(temp.Folder().File("libbasswma1.so"), "not a library");
    BassDir = DoubleFolder() + "/";
    LoadBass(1);
    LoadBassWma(1);
    EXPECT_EQ(BassWmaLoadCount(1), 1);
}

}  // namespace
}  // namespace rova::bass
