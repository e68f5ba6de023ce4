#pragma once
// librovasecret.so: the proxy password in the desktop's Secret Service through libsecret. Loaded at
// the first call, so a program that never needs the password never loads libsecret and GLib's GIO.
//
// Every call returns at once; the answer comes later on the main thread, through GLib's main
// context, which Qt's event dispatcher runs there (its default on Linux). Main thread only.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#define ROVA_SECRET_EXPORT extern "C" __attribute__((visibility("default")))

namespace rova {

enum class SecretStatus {
    Done,
    NotFound,
    Unavailable,  // no Secret Service answers, or it refused (locked, dismissed, cancelled)
};

struct SecretLookup {
    SecretStatus Status;
    QString Password;
};

namespace secret {

inline constexpr const char* kLibraryFileName = "librovasecret.so";

// One call to the service in progress; cancelled, its answer is dropped.
class TCall {
public:
    virtual ~TCall() = default;
    virtual bool Answered() const = 0;
    virtual void Cancel() = 0;
};

using LookupFunction = std::shared_ptr<TCall> (*)(const std::string& settingsFile,
                                                  std::function<void(const SecretLookup&)> done);
using StoreFunction = std::shared_ptr<TCall> (*)(const std::string& settingsFile, const QString& password,
                                                 std::function<void(SecretStatus)> done);
using ClearFunction = std::shared_ptr<TCall> (*)(const std::string& settingsFile,
                                                 std::function<void(SecretStatus)> done);
using DisconnectFunction = void (*)();

inline constexpr const char* kLookupSymbol = "RovaSecretLookup";
inline constexpr const char* kStoreSymbol = "RovaSecretStore";
inline constexpr const char* kClearSymbol = "RovaSecretClear";
inline constexpr const char* kDisconnectSymbol = "RovaSecretDisconnect";

}  // namespace secret
}  // namespace rova
