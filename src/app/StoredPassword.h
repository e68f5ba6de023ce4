#pragma once
// The proxy password of the settings: kept in the Secret Service, never in the settings file.
// A settings file of an earlier version holds it scrambled ("kljuc"); that is read once, moved to
// the Secret Service and not written again. Without a Secret Service the password lasts for the
// session only, and the user is told so once. Main thread only.
#include <QString>
#include <optional>
#include <string>

#include "platform/XmlSettingsDocument.h"

namespace rova {

class TStoredPassword {
public:
    explicit TStoredPassword(std::string settingsFile);
    ~TStoredPassword();
    TStoredPassword(const TStoredPassword&) = delete;
    TStoredPassword& operator=(const TStoredPassword&) = delete;

    // The stored value: what the next save keeps.
    QString Value;

    // The password of these settings (the legacy element first, then the Secret Service), also
    // taken as Value; nothing when there is none.
    std::optional<QString> Restore(const TXmlSettingsDocument& document, const std::string& path);
    // Drops the legacy element and brings the Secret Service up to Value.
    void Save(TXmlSettingsDocument& document, const std::string& path);

private:
    std::string FSettingsFile;
    std::optional<QString> FInService;  // what the Secret Service holds, once known
    bool FToldUnavailable = false;
};

}  // namespace rova
