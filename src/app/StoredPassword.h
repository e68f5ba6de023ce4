#pragma once
// The proxy password of the settings: kept in the Secret Service, never in the settings file.
// A settings file of an earlier version holds it scrambled ("kljuc"); that is read once, moved to
// the Secret Service and not written again. Without a Secret Service the password lasts for the
// session only, and the user is told so once. The service is asked only once the password may be
// needed (LookUp), and never waited for without a deadline: its answer to the lookup arrives
// whenever it comes, and storing gives up after a few seconds. Main thread only.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ProxyPasswordSecret.h"
#include "platform/XmlSettingsDocument.h"

namespace rova {

class TStoredPassword {
public:
    // How long a save waits for the Secret Service, and a request that needs the password for its
    // lookup.
    static constexpr int kServiceDeadlineMs = 5000;

    explicit TStoredPassword(std::string settingsFile);
    ~TStoredPassword();
    TStoredPassword(const TStoredPassword&) = delete;
    TStoredPassword& operator=(const TStoredPassword&) = delete;

    // Receives the password of these settings once it is known (at once from the legacy element,
    // later from the Secret Service, and not when the user has typed one meanwhile).
    std::function<void(const QString&)> OnRestore;

    // The stored value: what the next save keeps.
    const QString& Value() const { return FValue; }
    // The user changed the password.
    void Edited(const QString& text);

    // The legacy element; without it the Secret Service is to be asked, at LookUp.
    void Restore(const TXmlSettingsDocument& document, const std::string& path);
    // Asks the Secret Service for the password if Restore left that to do.
    void LookUp();
    // Looks the password up if still to do, then waits until the Secret Service's answer is in, at
    // most kServiceDeadlineMs.
    void WaitForLookup();
    // Drops the legacy element and brings the Secret Service up to Value.
    void Save(TXmlSettingsDocument& document, const std::string& path);

private:
    void LookedUp(const SecretLookup& lookup);

    std::string FSettingsFile;
    QString FValue;
    bool FEdited = false;
    bool FLookupDue = false;
    std::unique_ptr<TSecretCall> FLookup;
    std::optional<QString> FInService;  // what the Secret Service holds, once known
    bool FToldUnavailable = false;
};

}  // namespace rova
