#pragma once
// The proxy password in the desktop's Secret Service (through libsecret), never in a file.
//
// Schema "de.rova-recorder.ProxyPassword", one attribute: "settings-file", the full path of the
// settings file the password belongs to (each copy of the program keeps its own, like its other
// settings). Label "Rova Recorder: Proxy-Passwort", in the default collection.
//
// The calls block for a round trip to the service (a local daemon); main thread.
#include <QString>
#include <string>

namespace rova {

enum class SecretStatus {
    Done,
    NotFound,
    Unavailable,  // no Secret Service answers, or it refused (locked, dismissed)
};

struct SecretLookup {
    SecretStatus Status;
    QString Password;
};

SecretLookup LookupProxyPassword(const std::string& settingsFile);
SecretStatus StoreProxyPassword(const std::string& settingsFile, const QString& password);
// Done also when nothing was stored.
SecretStatus ClearProxyPassword(const std::string& settingsFile);
// Drops the connection to the service; the next call opens a new one (on the session bus named then).
void DisconnectSecretService();

}  // namespace rova
