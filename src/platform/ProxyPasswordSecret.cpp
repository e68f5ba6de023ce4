/*
 * Starts lookups, stores and clears of the proxy password through a library loaded at first use.
 * Each request goes through Call, which either starts it in the library or reports Unavailable,
 * and in both cases returns a handle that is not null. The caller has to keep that handle until
 * the answer comes, because destroying it cancels the call.
 */
#include "platform/ProxyPasswordSecret.h"

#include "platform/ResidentLibrary.h"

namespace rova {

namespace {

struct SecretFunctions {
    secret::LookupFunction Lookup = nullptr;
    secret::StoreFunction Store = nullptr;
    secret::ClearFunction Clear = nullptr;
    secret::DisconnectFunction Disconnect = nullptr;

    // All four names are bound as required: if one is missing, ResidentLibrary unloads the library
    // and returns null, and each request then ends as Unavailable.
    static void Bind(LibraryBinding& binding, SecretFunctions& table) {
        binding.Bind(table.Lookup, secret::kLookupSymbol);
        binding.Bind(table.Store, secret::kStoreSymbol);
        binding.Bind(table.Clear, secret::kClearSymbol);
        binding.Bind(table.Disconnect, secret::kDisconnectSymbol);
    }
};

ResidentLibrary<SecretFunctions>& SecretLibrary() {
    static ResidentLibrary<SecretFunctions> library(secret::kLibraryFileName);
    return library;
}

// The call made without the library: answered at once.
class NoService : public secret::TCall {
public:
    bool Answered() const override { return true; }
    void Cancel() override {}
};

// The library's call, or none when the library cannot be loaded; `unavailable` then reports that.
template <class Start>
std::unique_ptr<TSecretCall> Call(const Start& start, const std::function<void()>& unavailable) {
    if (const SecretFunctions* functions = SecretLibrary().Functions())
        return std::make_unique<TSecretCall>(start(*functions));
    // The callback runs here, before the caller has received its handle, so it must not rely on
    // that handle being set.
    unavailable();
    return std::make_unique<TSecretCall>(std::make_shared<NoService>());
}

}  // namespace

TSecretCall::TSecretCall(std::shared_ptr<secret::TCall> call) : FCall(std::move(call)) {}

TSecretCall::~TSecretCall() {
    Cancel();
}

bool TSecretCall::Answered() const {
    return FCall->Answered();
}

void TSecretCall::Cancel() {
    FCall->Cancel();
}

std::unique_ptr<TSecretCall> LookupProxyPassword(const std::string& settingsFile,
                                                 std::function<void(const SecretLookup&)> done) {
    // Capturing by reference is enough, since Call runs one of the two lambdas before it returns.
    return Call([&](const SecretFunctions& library) { return library.Lookup(settingsFile, done); },
                [&] { done({SecretStatus::Unavailable, {}}); });
}

std::unique_ptr<TSecretCall> StoreProxyPassword(const std::string& settingsFile, const QString& password,
                                                std::function<void(SecretStatus)> done) {
    return Call([&](const SecretFunctions& library) { return library.Store(settingsFile, password, done); },
                [&] { done(SecretStatus::Unavailable); });
}

std::unique_ptr<TSecretCall> ClearProxyPassword(const std::string& settingsFile,
                                                std::function<void(SecretStatus)> done) {
    return Call([&](const SecretFunctions& library) { return library.Clear(settingsFile, done); },
                [&] { done(SecretStatus::Unavailable); });
}

void DisconnectSecretService() {
    // Loaded is asked first because Functions would load the library merely to disconnect it.
    if (SecretLibrary().Loaded()) SecretLibrary().Functions()->Disconnect();
}

}  // namespace rova
