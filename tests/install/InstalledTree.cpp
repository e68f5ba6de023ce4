#include "install/InstalledTree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace rova::test {

InstalledTree::InstalledTree() {
    const CommandResult install =
        RunCommand({ROVA_CMAKE_COMMAND, "--install", BuildFolder(), "--prefix", Prefix()});
    if (install.exitCode != 0) FInstallLog = "cmake --install failed:\n" + install.out + install.err;
}

std::string InstalledTree::Program(const std::string& name) const {
    return Prefix() + "/" ROVA_INSTALL_BINDIR "/" + name;
}

std::string InstalledTree::PrivateLibraryFolder() const {
    return Prefix() + "/" ROVA_PRIVATE_LIBDIR;
}

std::set<std::string> InstalledTree::Files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Prefix()))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), Prefix()).string());
    return files;
}

std::string BuildFolder() {
    const char* folder = std::getenv("ROVA_BINARY_DIR");
    return folder ? folder : fs::path(BinaryFolder()).parent_path().string();
}

std::vector<std::string> WithBuildHidden(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment) {
    std::vector<std::string> command{"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), {"unshare", "--mount"});
    // Without root, a user namespace grants the right to mount.
    if (geteuid() != 0) command.push_back("--map-root-user");
    // The shell only lays the empty folder over the build and hands over to the program (exec: same
    // process id); the build folder and the program come in as arguments, never as shell text.
    command.insert(command.end(),
                   {"sh", "-c",
                    "mount -t tmpfs rova-hidden-build \"$0\" && ! test -e \"$0/CMakeCache.txt\" && "
                    "exec \"$@\"",
                    BuildFolder()});
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::set<std::string> MappedFiles(int pid) {
    std::set<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (const auto slash = line.find('/'); slash != std::string::npos) files.insert(line.substr(slash));
    return files;
}

bool CatchesSignal(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

std::set<std::string> InitialisedObjects(const std::string& folder) {
    const std::string marker = "calling init: ";
    std::set<std::string> objects;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream log(entry.path());
        for (std::string line; std::getline(log, line);)
            if (const auto at = line.find(marker); at != std::string::npos)
                objects.insert(line.substr(at + marker.size()));
    }
    return objects;
}

std::set<std::string> Within(const std::set<std::string>& paths, const std::string& folder) {
    std::set<std::string> inside;
    for (const std::string& path : paths)
        if (path.rfind(folder + "/", 0) == 0) inside.insert(path);
    return inside;
}

}  // namespace rova::test
