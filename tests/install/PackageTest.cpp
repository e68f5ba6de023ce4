// The Debian package made from this build: what it holds, what it depends on, and lintian's verdict
// (scripts/check-package, which scripts/package runs on the release package too).
#include <gtest/gtest.h>

#include <filesystem>

#include "install/InstalledTree.h"

using namespace rova::test;

namespace {

TEST(DebianPackage, HoldsTheInstallDependsOnLinkedAndLoadedLibrariesAndPassesLintian) {
    const TempDir packages;
    const CommandResult cpack = RunCommand(
        {ROVA_CPACK_COMMAND, "--config", BuildFolder() + "/CPackConfig.cmake", "-B", packages.Path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out << cpack.err;
    std::string deb;
    for (const auto& entry : std::filesystem::directory_iterator(packages.Path()))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_NE(deb, "") << cpack.out;

    const char* source = std::getenv("ROVA_SOURCE_DIR");
    const CommandResult check =
        RunCommand({std::string(source ? source : ".") + "/scripts/check-package", deb});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
