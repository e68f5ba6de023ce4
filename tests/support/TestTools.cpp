/*
 * Gives tests temporary folders, child processes with captured output, whole-file reads and
 * writes, socket checks and environment variables that are put back. TempDir and ScopedEnvironment
 * tie their clean-up to their lifetime, while the rest are free functions that keep no state of
 * their own. RunCommand does the most: it connects three pipes to a child, serves them from one
 * poll loop, and collects the exit code once both outputs have closed.
 */
#include "support/TestTools.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/DynamicLibrary.h"
#include "platform/MainThread.h"

extern char** environ;

namespace rova::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rova-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and
    // afterwards it holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of thrown out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

// posix_spawn rather than QProcess: the child must not share our memory while it rearranges
// file descriptors, or ThreadSanitizer's view of our descriptors goes wrong.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that ends early must not end us on our next write
    CommandResult result;
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; the copies made by dup2 lose the
    // flag and survive. If the child inherited in[1], it would hold its own stdin open and never
    // see the end of input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The pointers refer into this copy, which has to live until the spawn is done; the list must
    // end with a null pointer.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here too, or reading its output would never reach the end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // posix_spawnp returns its error instead of setting errno. exitCode keeps its initial -1.
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        result.err = "cannot start " + argv[0];
        return result;
    }
    // The input goes in while the output comes out, so that neither side blocks on a full pipe.
    size_t written = 0;
    int toChild = in[1];
    // Without input the child gets end of file at once, and poll skips an entry whose descriptor
    // is -1.
    if (input.empty()) {
        close(toChild);
        toChild = -1;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // Runs until both outputs are closed, however long that takes, since poll has no timeout here.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read returning 0 is what retires the entry.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            const ssize_t put = write(fds[2].fd, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            // Closing after the last byte tells the child that its input has ended; an error such
            // as EPIPE ends the sending as well.
            if ((put < 0 && errno != EINTR) || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    // Still open when the child closed both outputs before taking all its input.
    if (fds[2].fd >= 0) close(fds[2].fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives -1, as does one that could not be started; only the latter
    // has the "cannot start" text.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& name) {
    return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool SocketAccepts(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 characters are the
    // longest path accepted.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Connecting proves that a server listens; the socket's file alone would not, as it can
    // outlast its server.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

bool WaitForSocket(const std::string& path, const std::function<bool()>& serverRunning, int timeoutMs) {
    PumpUntil([&] { return SocketAccepts(path) || !serverRunning(); }, timeoutMs);
    // The wait also ends when the server dies or time runs out, so the socket is asked once more
    // for the result.
    return SocketAccepts(path);
}

std::vector<std::string> LibrariesOpened(const std::string& loaderLog, const std::vector<std::string>& libraries) {
    std::vector<std::string> opened;
    // Looping over the libraries outside and the log inside keeps the given order and lists an
    // entry once, however many lines match.
    for (const std::string& library : libraries) {
        std::istringstream lines(loaderLog);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("file=") != std::string::npos && line.find(library) != std::string::npos) {
                opened.push_back(library);
                break;
            }
        }
    }
    return opened;
}

std::string BinaryFolder() {
    return DynamicLibrary::ExecutableFolder();
}

ScopedEnvironment::ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) Set(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    // A variable that did not exist before is removed again, not left behind empty.
    for (const auto& [name, old] : FSaved) {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    // Only the first Set of a name records the old value. With HOME at /a, setting /b and then /c
    // saves just /a, which the destructor restores.
    const bool saved =
        std::any_of(FSaved.begin(), FSaved.end(), [&](const auto& entry) { return entry.first == name; });
    if (!saved) {
        const char* old = std::getenv(name.c_str());
        // Copied into a string, because the setenv below may invalidate what getenv returned.
        FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace rova::test
