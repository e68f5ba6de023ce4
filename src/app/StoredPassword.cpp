#include "app/StoredPassword.h"

#include "platform/LegacyPasswordText.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace rova {

namespace {

const char* const LegacyKey = "kljuc";

}  // namespace

TStoredPassword::TStoredPassword(std::string settingsFile) : FSettingsFile(std::move(settingsFile)) {}

TStoredPassword::~TStoredPassword() {
    FLookup.reset();
    DisconnectSecretService();
}

void TStoredPassword::Edited(const QString& text) {
    FValue = text;
    FEdited = true;
}

void TStoredPassword::Restore(const TXmlSettingsDocument& document, const std::string& path) {
    if (const auto legacy = document.Value(path, QLatin1String(LegacyKey))) {
        FValue = UnscrambleLegacyPassword(*legacy);
        if (OnRestore) OnRestore(FValue);
        return;
    }
    FLookupDue = true;
}

void TStoredPassword::LookUp() {
    if (!FLookupDue) return;
    FLookupDue = false;
    FLookup = LookupProxyPassword(FSettingsFile, [this](const SecretLookup& lookup) { LookedUp(lookup); });
}

void TStoredPassword::LookedUp(const SecretLookup& lookup) {
    if (!FLookup) return;  // a save has begun
    if (lookup.Status != SecretStatus::Unavailable) FInService = lookup.Password;
    if (lookup.Status != SecretStatus::Done || FEdited) return;
    FValue = lookup.Password;
    if (OnRestore) OnRestore(FValue);
}

void TStoredPassword::WaitForLookup() {
    LookUp();
    PumpUntilNotified([this] { return !FLookup || FLookup->Answered(); }, kServiceDeadlineMs);
}

void TStoredPassword::Save(TXmlSettingsDocument& document, const std::string& path) {
    document.RemoveValue(path, QLatin1String(LegacyKey));
    // A lookup still unanswered (a keyring waiting to be unlocked) no longer fills anything in:
    // the field holds what the user wants kept. It is dropped only after the save, which shares
    // the connection to the service with it (perhaps still being set up: dropping it now would
    // take that down too).
    const std::unique_ptr<TSecretCall> lookup = std::move(FLookup);
    // Unchanged, or nothing learnt and nothing to keep: the service is not asked again.
    if (FInService ? *FInService == FValue : FValue.isEmpty()) return;
    const QString value = FValue;
    // A service that does not answer in time (a keyring left waiting to be unlocked, a daemon
    // that hangs) counts as none; the call is dropped when it goes out of scope.
    std::optional<SecretStatus> answer;
    const auto report = [&answer](SecretStatus status) { answer = status; };
    const std::unique_ptr<TSecretCall> call = value.isEmpty() ? ClearProxyPassword(FSettingsFile, report)
                                                              : StoreProxyPassword(FSettingsFile, value, report);
    PumpUntilNotified([&answer] { return answer.has_value(); }, kServiceDeadlineMs);
    const SecretStatus status = answer.value_or(SecretStatus::Unavailable);
    if (status == SecretStatus::Done) {
        FInService = value;
    } else if (!value.isEmpty() && !FToldUnavailable) {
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
