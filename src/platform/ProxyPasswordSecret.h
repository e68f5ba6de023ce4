#pragma once
// The proxy password in the desktop's Secret Service (through libsecret, in librovasecret.so,
// loaded at the first call), never in a file.
//
// Schema "de.rova-recorder.ProxyPassword", one attribute: "settings-file", the full path of the
// settings file the password belongs to (each copy of the program keeps its own, like its other
// settings). Label "Rova Recorder: Proxy-Passwort", in the default collection.
//
// Every call returns at once; the answer comes later on the main thread, through GLib's main
// context, which Qt's event dispatcher runs there (its default on Linux). A service that asks the
// user first (a locked keyring) or never answers holds up nothing. Without the library the answer
// is Unavailable, at once. Main thread only.
#include <memory>
#include <string>

#include "RovaSecret.h"

namespace rova {

// One call to the service in progress. Cancelling it (or destroying the handle) drops the answer:
// the callback is not called any more.
class TSecretCall {
public:
    explicit TSecretCall(std::shared_ptr<secret::TCall> call);
    ~TSecretCall();
    TSecretCall(const TSecretCall&) = delete;
    TSecretCall& operator=(const TSecretCall&) = delete;

    bool Answered() const;
    void Cancel();

private:
    std::shared_ptr<secret::TCall> FCall;
};

// Only the matching entry is unlocked: with nothing stored, a locked keyring asks nobody.
std::unique_ptr<TSecretCall> LookupProxyPassword(const std::string& settingsFile,
                                                 std::function<void(const SecretLookup&)> done);
std::unique_ptr<TSecretCall> StoreProxyPassword(const std::string& settingsFile, const QString& password,
                                                std::function<void(SecretStatus)> done);
// Done also when nothing was stored.
std::unique_ptr<TSecretCall> ClearProxyPassword(const std::string& settingsFile,
                                                std::function<void(SecretStatus)> done);
// Drops the connection to the service, if one was made; the next call opens a new one (on the
// session bus named then).
void DisconnectSecretService();

}  // namespace rova
