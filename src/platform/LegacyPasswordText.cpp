/*
 * Turns pairs of hexadecimal digits back into text by XORing each byte with a repeating key.
 */
#include "platform/LegacyPasswordText.h"

#include <cctype>
#include <cstring>

namespace rova {

namespace {

// toInt(16) alone would also take "+f" or " f".
bool IsHexPair(const QString& pair) {
    // isxdigit is defined only for unsigned char values and EOF, so larger code units are refused
    // first.
    for (const QChar c : pair)
        if (c.unicode() > 127 || !std::isxdigit(c.unicode())) return false;
    return true;
}

}  // namespace

QString UnscrambleLegacyPassword(const QString& text, const char* key) {
    const size_t keyLength = std::strlen(key);
    QByteArray bytes;
    // Five digits give pairs 0 and 1; pair 2 fails because 5 < 5 is false.
    for (qsizetype pair = 0; 2 * pair + 1 < text.size(); ++pair) {
        const QString digits = text.mid(2 * pair, 2);
        const int byte = IsHexPair(digits) ? digits.toInt(nullptr, 16) : ' ';
        bytes += static_cast<char>(byte ^ key[static_cast<size_t>(pair) % keyLength]);
    }
    return QString::fromLatin1(bytes);
}

}  // namespace rova
