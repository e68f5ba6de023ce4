#pragma once
// Helpers for tests: a temporary folder that cleans up, and running outside tools.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rova::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up on PATH) with the arguments; never through a shell.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = {});
// True when the tool is on PATH.
bool HaveTool(const std::string& name);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// True when a server listens on the Unix socket at `path`.
bool SocketAccepts(const std::string& path);
// Waits, pumping events, until a server listens at `path`; gives up early when `serverRunning`
// turns false, or after `timeoutMs`. Returns whether it listens.
bool WaitForSocket(const std::string& path, const std::function<bool()>& serverRunning, int timeoutMs);
// Folder with the program's binaries (tests, libraries and tools sit together).
std::string BinaryFolder();
// Those of `libraries` (file name beginnings, e.g. "libFLAC.so") that the dynamic loader's log
// (LD_DEBUG=files on the program's stderr) shows it opening, in the order given.
std::vector<std::string> LibrariesOpened(const std::string& loaderLog, const std::vector<std::string>& libraries);

// Environment variables set for the life of the object; each comes back to what it was before
// the first Set, also when a test ends early.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

}  // namespace rova::test
