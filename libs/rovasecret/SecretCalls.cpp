// libsecret's headers come first: GLib's declarations use names that Qt defines as macros.
// clang-format off
#include <libsecret/secret.h>

#include "RovaSecret.h"
// clang-format on

namespace rova::secret {

namespace {

struct CallState : TCall {
    GCancellable* Cancellable = g_cancellable_new();
    bool IsAnswered = false;
    bool Cancelled = false;
    // Takes the answer from the result (always, so that nothing it holds is lost) and reports it
    // unless the call was cancelled.
    std::function<void(CallState&, GAsyncResult*)> Finish;

    ~CallState() override { g_object_unref(Cancellable); }
    bool Answered() const override { return IsAnswered; }
    void Cancel() override {
        Cancelled = true;
        g_cancellable_cancel(Cancellable);
    }
};

const char* const SettingsFileAttribute = "settings-file";
const char* const Label = "Rova Recorder: Proxy-Passwort";

const SecretSchema* ProxyPasswordSchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "de.rova-recorder.ProxyPassword";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {SettingsFileAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// GDBus ends the whole process when its session bus connection closes; losing the keyring must
// not end the window program. The connection is the one libsecret shares.
void KeepRunningWhenTheBusCloses() {
    g_bus_get(
        G_BUS_TYPE_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
            if (GDBusConnection* bus = g_bus_get_finish(result, nullptr)) {
                g_dbus_connection_set_exit_on_close(bus, FALSE);
                g_object_unref(bus);
            }
        },
        nullptr);
}

// Forgets the error; the caller only needs to know that the service did not do it.
SecretStatus Outcome(GError* error, SecretStatus success) {
    if (!error) return success;
    g_error_free(error);
    return SecretStatus::Unavailable;
}

// The state rides with the call until GLib hands back its result, also when the handle is gone.
void OnAnswer(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::shared_ptr<CallState>> riding(static_cast<std::shared_ptr<CallState>*>(data));
    CallState& state = **riding;
    state.IsAnswered = true;
    state.Finish(state, result);
}

// A new call whose answer `finish` reads; `start` makes the libsecret call with the cancellable
// and the callback data given.
std::shared_ptr<TCall> StartCall(std::function<void(CallState&, GAsyncResult*)> finish,
                                       const std::function<void(GCancellable*, gpointer)>& start) {
    KeepRunningWhenTheBusCloses();
    auto state = std::make_shared<CallState>();
    state->Finish = std::move(finish);
    start(state->Cancellable, new std::shared_ptr<CallState>(state));
    return state;
}

// The answer of a call that only succeeds or fails.
std::function<void(CallState&, GAsyncResult*)> ReportStatus(gboolean (*finish)(GAsyncResult*, GError**),
                                                            std::function<void(SecretStatus)> done) {
    return [finish, done = std::move(done)](CallState& state, GAsyncResult* result) {
        GError* error = nullptr;
        finish(result, &error);
        const SecretStatus status = Outcome(error, SecretStatus::Done);
        if (!state.Cancelled) done(status);
    };
}

}  // namespace
}  // namespace rova::secret

using namespace rova;
using namespace rova::secret;

ROVA_SECRET_EXPORT std::shared_ptr<TCall> RovaSecretLookup(const std::string& settingsFile,
                                                         std::function<void(const SecretLookup&)> done) {
    return StartCall(
        [done = std::move(done)](CallState& state, GAsyncResult* result) {
            GError* error = nullptr;
            gchar* password = secret_password_lookup_finish(result, &error);
            SecretLookup found{Outcome(error, SecretStatus::NotFound), {}};
            if (password) {
                found = {SecretStatus::Done, QString::fromUtf8(password)};
                secret_password_free(password);
            }
            if (!state.Cancelled) done(found);
        },
        [&](GCancellable* cancellable, gpointer data) {
            secret_password_lookup(ProxyPasswordSchema(), cancellable, OnAnswer, data, SettingsFileAttribute,
                                   settingsFile.c_str(), nullptr);
        });
}

ROVA_SECRET_EXPORT std::shared_ptr<TCall> RovaSecretStore(const std::string& settingsFile, const QString& password,
                                                        std::function<void(SecretStatus)> done) {
    return StartCall(ReportStatus(secret_password_store_finish, std::move(done)),
                     [&](GCancellable* cancellable, gpointer data) {
                         secret_password_store(ProxyPasswordSchema(), SECRET_COLLECTION_DEFAULT, Label,
                                               password.toUtf8().constData(), cancellable, OnAnswer, data,
                                               SettingsFileAttribute, settingsFile.c_str(), nullptr);
                     });
}

ROVA_SECRET_EXPORT std::shared_ptr<TCall> RovaSecretClear(const std::string& settingsFile,
                                                        std::function<void(SecretStatus)> done) {
    return StartCall(ReportStatus(secret_password_clear_finish, std::move(done)),
                     [&](GCancellable* cancellable, gpointer data) {
                         secret_password_clear(ProxyPasswordSchema(), cancellable, OnAnswer, data,
                                               SettingsFileAttribute, settingsFile.c_str(), nullptr);
                     });
}

ROVA_SECRET_EXPORT void RovaSecretDisconnect() {
    secret_service_disconnect();
}
