#pragma once
// A private Secret Service for one test: a D-Bus session bus of its own, on which gnome-keyring
// starts at the first request with a login keyring unlocked by an empty password, everything in a
// temporary home (or, as Silent, a stand-in that takes every call and never answers, as a hung
// keyring daemon does). DBUS_SESSION_BUS_ADDRESS points at it (for this process and the programs
// it starts) until the destructor ends both daemons. Create it before the first D-Bus call.
#include <memory>
#include <string>
#include <vector>

#include "platform/ProxyPasswordSecret.h"
#include "support/ChildProcess.h"
#include "support/TestTools.h"

namespace rova::test {

class SecretServiceFixture {
public:
    enum Service { GnomeKeyring, Silent };
    explicit SecretServiceFixture(Service service = GnomeKeyring);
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
    ScopedEnvironment FEnvironment;
    bool FStarted = false;
};

// GLib keeps its session bus connection for the life of the process, so a test that needs a bus of
// its own after another test's bus in the same process (a run of the whole program outside ctest)
// runs itself again in a process of its own: true when it did, with that run's outcome reported.
bool RanInOwnProcess();

// What the Secret Service holds for a settings file, asked as the program asks (events processed
// until the answer is in).
SecretLookup StoredProxyPassword(const std::string& settingsFile);

// A desktop without a Secret Service, for the life of the object: DBUS_SESSION_BUS_ADDRESS points
// at a bus that does not exist, and HOME (with the XDG data and configuration folders below it) at
// a folder of its own, so a test can see everything written there.
class NoSecretService {
public:
    NoSecretService();
    NoSecretService(const NoSecretService&) = delete;
    NoSecretService& operator=(const NoSecretService&) = delete;

    const std::string& Home() const { return FFolder.Path(); }

private:
    TempDir FFolder;
    ScopedEnvironment FEnvironment;
};

}  // namespace rova::test
