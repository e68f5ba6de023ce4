/*
 * Reads two integers from the [CD-ROM] section of an INI-style text file. Section and key names
 * match in any case, and a later valid line overrides an earlier one. A missing file, key or
 * section leaves the defaults of RipSettings in place.
 */
#include "RipSettings.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace cdrip {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // getline leaves the '\r' of a CRLF line, which would spoil both the ']' test and the number
    // parsing.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whole text must be a number that fits an int: "2" is stored, while "2x", "+2" and an empty
// value leave the target as it was.
void ReadInt(std::string_view text, int& target) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) target = value;
}

}  // namespace

RipSettings ReadRipSettings(const std::string& path) {
    RipSettings settings;
    std::ifstream in(path);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.starts_with('[')) {
            // A lone "[" fails the first test, so size() - 2 cannot wrap around.
            inSection =
                text.ends_with(']') && EqualsIgnoringCase(Trim(text.substr(1, text.size() - 2)), "CD-ROM");
            continue;
        }
        const size_t equals = text.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        if (EqualsIgnoringCase(key, "nActive")) ReadInt(value, settings.activeDrive);
        if (EqualsIgnoringCase(key, "nTransportLayer")) ReadInt(value, settings.transportLayer);
    }
    return settings;
}

}  // namespace cdrip
