#pragma once
// A private Secret Service for one test: a D-Bus session bus of its own, on which gnome-keyring
// starts at the first request with a login keyring unlocked by an empty password, everything in a
// temporary home. DBUS_SESSION_BUS_ADDRESS points at it (for this process and the programs it
// starts) until the destructor ends both daemons. Create it before the first D-Bus call.
#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TestTools.h"

namespace rova::test {

class SecretServiceFixture {
public:
    SecretServiceFixture();
    ~SecretServiceFixture();
    SecretServiceFixture(const SecretServiceFixture&) = delete;
    SecretServiceFixture& operator=(const SecretServiceFixture&) = delete;

    // False when the bus did not come up; Log() then says why.
    bool Started() const { return FStarted; }
    std::string Log() const;
    // The daemons' home (keyrings under .local/share/keyrings).
    const std::string& Home() const { return FFolder.Path(); }

private:
    TempDir FFolder;
    std::unique_ptr<ChildProcess> FBus;
    std::string FOldAddress;
    bool FHadOldAddress = false;
    bool FStarted = false;
};

// GLib keeps its session bus connection for the life of the process, so a test that needs a bus of
// its own after another test's bus in the same process (a run of the whole program outside ctest)
// runs itself again in a process of its own: true when it did, with that run's outcome reported.
bool RanInOwnProcess();

// Points DBUS_SESSION_BUS_ADDRESS at a bus that does not exist, for the life of the object: no
// Secret Service answers.
class NoSessionBus {
public:
    NoSessionBus();
    ~NoSessionBus();
    NoSessionBus(const NoSessionBus&) = delete;
    NoSessionBus& operator=(const NoSessionBus&) = delete;

private:
    TempDir FFolder;
    std::string FOldAddress;
    bool FHadOldAddress = false;
};

}  // namespace rova::test
