/*
 * Writes a bus configuration and a service file into a temporary folder, starts a private
 * dbus-daemon on them, and looks up passwords over that bus. The constructor needs its order:
 * files first, then the daemon, then the wait for its socket, and last the variable that points
 * this process at it. A process-wide flag records that a bus was used; RanInOwnProcess reads it to
 * decide whether the running test must be repeated in a child process.
 */
#include "support/SecretServiceFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/MainThread.h"
#include "support/TestTools.h"

namespace rova::test {

namespace {

// Never reset, so it speaks for the whole process and not for one test.
bool sessionBusUsed = false;

}  // namespace

SecretServiceFixture::SecretServiceFixture(Service service) {
    const std::string run = FFolder.File("run");
    const std::string services = FFolder.File("services");
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(services);
    // XDG_RUNTIME_DIR is expected to be accessible to its owner alone, whatever the umask gave.
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    const std::string socket = run + "/bus";
    WriteFileBytes(FFolder.File("bus.conf"),
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:path=" +
                       socket +
                       "</listen>\n"
                       "  <servicedir>" +
                       services +
                       "</servicedir>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n");
    // Started by the bus on the first request, so the request waits for it. "--unlock" reads the
    // login keyring's password as a line from stdin (at the end of input without one it makes no
    // keyring): an empty line.
    const std::string daemon =
        service == GnomeKeyring
            ? "/bin/sh -c 'echo | gnome-keyring-daemon --foreground --components=secrets --unlock"
            : "/bin/sh -c '/usr/bin/python3 " ROVA_TEST_SUPPORT_DIR "/silent_secret_service.py";
    // The command in `daemon` leaves its single quote open; it closes here after the redirection,
    // so the shell and not the bus interprets ">>" and "2>&1".
    WriteFileBytes(services + "/org.freedesktop.secrets.service",
                   "[D-BUS Service]\n"
                   "Name=org.freedesktop.secrets\n"
                   "Exec=" +
                       daemon + " >>" + FFolder.File("keyring.log") + " 2>&1'\n");
    const std::string address = "unix:path=" + socket;
    FBus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile",
                                 "--config-file=" + FFolder.File("bus.conf")},
        std::vector<std::string>{"HOME=" + FFolder.Path(), "XDG_RUNTIME_DIR=" + run,
                                 "XDG_DATA_HOME=" + FFolder.File(".local/share"),
                                 "XDG_CONFIG_HOME=" + FFolder.File(".config"),
                                 "DBUS_SESSION_BUS_ADDRESS=" + address, "DISPLAY="},
        FFolder.File("bus.log"));
    // Ends early when the daemon dies. Nothing is thrown on failure: the test has to ask
    // Started().
    FStarted = WaitForSocket(
        socket, [this] { return FBus->Running(); }, 15000);
    FEnvironment.Set("DBUS_SESSION_BUS_ADDRESS", address);
    sessionBusUsed = true;
}

SecretServiceFixture::~SecretServiceFixture() {
    // Must come before the bus ends, since GLib's shared bus connections by default end the
    // process when the other side closes them.
    DisconnectSecretService();
    // The keyring ends itself when its bus goes away.
    FBus->Terminate();
}

std::string SecretServiceFixture::Log() const {
    std::string log;
    // keyring.log appears only once the bus has started the service, so a missing file is skipped.
    for (const char* name : {"bus.log", "keyring.log"})
        if (std::filesystem::exists(FFolder.File(name))) log += ReadFileBytes(FFolder.File(name));
    return log;
}

bool RanInOwnProcess() {
    // The child process starts with the flag false, so it runs the test itself instead of spawning
    // again.
    if (!sessionBusUsed) return false;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const CommandResult result =
        RunCommand({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + name});
    // A failed run is reported here and still returns true, as the test has had its run either
    // way.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return true;
}

SecretLookup StoredProxyPassword(const std::string& settingsFile) {
    std::optional<SecretLookup> answer;
    // `call` is declared after `answer` and so destroyed before it, which matters because the
    // callback writes to `answer` by reference.
    const auto call = LookupProxyPassword(settingsFile, [&answer](const SecretLookup& found) { answer = found; });
    PumpUntilNotified([&answer] { return answer.has_value(); }, 30000);
    // No answer within 30 seconds counts as Unavailable.
    return answer.value_or(SecretLookup{SecretStatus::Unavailable, {}});
}

// FFolder is declared before FEnvironment, so its path exists when the variables are set, and they
// are restored before the folder is removed.
NoSecretService::NoSecretService()
    : FEnvironment({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + FFolder.File("no-bus")},
                    {"HOME", FFolder.Path()},
                    {"XDG_DATA_HOME", FFolder.File(".local/share")},
                    {"XDG_CONFIG_HOME", FFolder.File(".config")}}) {}

}  // namespace rova::test
