#include "support/PulseFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestTools.h"

namespace rova::test {

PulseFixture::PulseFixture() {
    const std::string run = FFolder.File("run");
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(FFolder.File("state"));
    const std::string socket = run + "/native";
    FServer = "unix:" + socket;
    // Its own home, runtime and state folders; no D-Bus, no X11, no shared memory, so the daemon
    // touches nothing outside the folder and starts no helper of its own.
    const std::vector<std::string> environment = {
        "HOME=" + FFolder.Path(),
        "XDG_RUNTIME_DIR=" + run,
        "PULSE_RUNTIME_PATH=" + run,
        "PULSE_STATE_PATH=" + FFolder.File("state"),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "DISPLAY=",
        "PULSE_SERVER=",
    };
    FDaemon = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--disable-shm=yes", "--no-cpu-limit",
                                 "--log-target=stderr",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                                 std::string("--load=module-null-sink sink_name=") + kSink},
        environment, FFolder.File("daemon.log"));
    FStarted = WaitForSocket(
        socket, [this] { return FDaemon->Running(); }, 15000);

    FEnvironment.Set("PULSE_SERVER", FServer);
    FEnvironment.Set("PULSE_COOKIE", FFolder.File("cookie"));
}

PulseFixture::~PulseFixture() {
    Stop();
}

void PulseFixture::Stop() {
    if (FDaemon) FDaemon->Terminate();
}

std::string PulseFixture::Log() const {
    return ReadFileBytes(FFolder.File("daemon.log"));
}

std::unique_ptr<ChildProcess> PulseFixture::Play(const std::string& soundFile) const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"paplay", std::string("--device=") + kSink, soundFile},
        std::vector<std::string>{"PULSE_SERVER=" + FServer, "PULSE_COOKIE=" + FFolder.File("cookie")});
}

}  // namespace rova::test
