#include "app/StoredPassword.h"

#include "platform/LegacyPasswordText.h"
#include "platform/MessageService.h"
#include "platform/ProxyPasswordSecret.h"

namespace rova {

namespace {

const char* const LegacyKey = "kljuc";

}  // namespace

TStoredPassword::TStoredPassword(std::string settingsFile) : FSettingsFile(std::move(settingsFile)) {}

TStoredPassword::~TStoredPassword() {
    DisconnectSecretService();
}

std::optional<QString> TStoredPassword::Restore(const TXmlSettingsDocument& document,
                                                const std::string& path) {
    std::optional<QString> password;
    if (const auto legacy = document.Value(path, QLatin1String(LegacyKey))) {
        password = UnscrambleLegacyPassword(*legacy);
    } else {
        const SecretLookup lookup = LookupProxyPassword(FSettingsFile);
        if (lookup.Status != SecretStatus::Unavailable) FInService = lookup.Password;
        if (lookup.Status == SecretStatus::Done) password = lookup.Password;
    }
    if (password) Value = *password;
    return password;
}

void TStoredPassword::Save(TXmlSettingsDocument& document, const std::string& path) {
    document.RemoveValue(path, QLatin1String(LegacyKey));
    // Unchanged, or nothing learnt and nothing to keep: the service is not asked again.
    if (FInService ? *FInService == Value : Value.isEmpty()) return;
    const SecretStatus status =
        Value.isEmpty() ? ClearProxyPassword(FSettingsFile) : StoreProxyPassword(FSettingsFile, Value);
    if (status == SecretStatus::Done) {
        FInService = Value;
    } else if (!Value.isEmpty() && !FToldUnavailable) {
        FToldUnavailable = true;
        ShowMessage(
            MessageKind::Warning,
            QStringLiteral("Das Proxy-Passwort kann nicht gespeichert werden, weil kein Schlüsselbund "
                           "(Secret Service) erreichbar ist.\r\n"
                           "Es gilt nur bis zum Ende dieser Sitzung und muss beim nächsten Start "
                           "wieder eingegeben werden."));
    }
}

}  // namespace rova
