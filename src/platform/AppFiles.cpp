#include "platform/AppFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/DynamicLibrary.h"

namespace rova {

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"))
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / "rova-recorder";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}

}  // namespace

std::string SetAppFileFolderOverride(const std::string& folder) {
    return std::exchange(FolderOverride(), folder);
}

std::string AppFilePath(const std::string& fileName) {
    if (!FolderOverride().empty()) return FolderOverride() + "/" + fileName;
    // An installed program never writes beside its executable, not even when run as root.
    const bool installed = !DynamicLibrary::PrivateLibraryFolder().empty();
    const std::string executableFolder = DynamicLibrary::ExecutableFolder();
    const std::string folder =
        !installed && access(executableFolder.c_str(), W_OK) == 0 ? executableFolder : ConfigFolder();
    return folder + "/" + fileName;
}

}  // namespace rova
