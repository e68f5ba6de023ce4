// libsecret's headers come first: GLib's declarations use names that Qt defines as macros.
// clang-format off
#include <libsecret/secret.h>

#include "platform/ProxyPasswordSecret.h"
// clang-format on

namespace rova {

namespace {

const char* const SettingsFileAttribute = "settings-file";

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
// not end the window program.
void KeepRunningWhenTheBusCloses() {
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    }
}

// Forgets the error; the caller only needs to know that the service did not do it.
SecretStatus Outcome(GError* error, SecretStatus success) {
    if (!error) return success;
    g_error_free(error);
    return SecretStatus::Unavailable;
}

}  // namespace

SecretLookup LookupProxyPassword(const std::string& settingsFile) {
    KeepRunningWhenTheBusCloses();
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(ProxyPasswordSchema(), nullptr, &error,
                                                  SettingsFileAttribute, settingsFile.c_str(), nullptr);
    if (!password) return {Outcome(error, SecretStatus::NotFound), {}};
    SecretLookup found{SecretStatus::Done, QString::fromUtf8(password)};
    secret_password_free(password);
    return found;
}

SecretStatus StoreProxyPassword(const std::string& settingsFile, const QString& password) {
    KeepRunningWhenTheBusCloses();
    GError* error = nullptr;
    secret_password_store_sync(ProxyPasswordSchema(), SECRET_COLLECTION_DEFAULT,
                               "Rova Recorder: Proxy-Passwort", password.toUtf8().constData(), nullptr,
                               &error, SettingsFileAttribute, settingsFile.c_str(), nullptr);
    return Outcome(error, SecretStatus::Done);
}

SecretStatus ClearProxyPassword(const std::string& settingsFile) {
    KeepRunningWhenTheBusCloses();
    GError* error = nullptr;
    secret_password_clear_sync(ProxyPasswordSchema(), nullptr, &error, SettingsFileAttribute,
                               settingsFile.c_str(), nullptr);
    return Outcome(error, SecretStatus::Done);
}

void DisconnectSecretService() {
    secret_service_disconnect();
}

}  // namespace rova
