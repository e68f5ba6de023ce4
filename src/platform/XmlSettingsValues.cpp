/*
 * Turns integers, booleans and floating-point numbers into the strings a settings file stores, and
 * back. Floats go through ten raw bytes: FloatText prints what ExtendedBytes builds, and
 * FloatOfText parses the digits and hands them to ExtendedValue. Unreadable input does not raise;
 * it gives -1, false or no value.
 */
#include "platform/XmlSettingsValues.h"

#include <cmath>

namespace rova {

namespace {

const int ExponentBias = 16383;
const uint16_t ExponentAllOnes = 0x7FFF;

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

QString IntegerText(int value) {
    return QString::number(value);
}

// A number outside int's range fails too; a stored "-1" cannot be told from a text that is no
// number.
int IntegerOfText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

QString BooleanText(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool BooleanOfText(const QString& text) {
    const QString word = text.trimmed().toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("YES") || word == QLatin1String("Y"))
        return true;
    if (word == QLatin1String("FALSE") || word == QLatin1String("NO") || word == QLatin1String("N"))
        return false;
    bool isNumber = false;
    const double number = word.toDouble(&isNumber);
    return isNumber && number != 0;
}

std::array<uint8_t, 10> ExtendedBytes(double value) {
    uint64_t mantissa = 0;
    uint16_t exponent = 0;
    if (std::isnan(value)) {
        exponent = ExponentAllOnes;
        mantissa = 0xC000000000000000u;
    } else if (std::isinf(value)) {
        exponent = ExponentAllOnes;
        mantissa = 0x8000000000000000u;
    } else if (value != 0) {
        // |value| = fraction * 2^power with fraction in [0.5, 1): the integer bit is the top bit.
        int power = 0;
        // 40 is 0.625 * 2^6: the mantissa becomes 0xA000000000000000 and the exponent 6 - 1 +
        // 16383 = 0x4004. A double's 53 significant bits fit into 64, so nothing is rounded.
        const double fraction = std::frexp(std::fabs(value), &power);
        mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        exponent = static_cast<uint16_t>(power - 1 + ExponentBias);
    }
    // signbit also sees the minus of -0.0, which a comparison with 0 would miss.
    if (std::signbit(value)) exponent |= 0x8000;
    std::array<uint8_t, 10> bytes{};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    bytes[8] = static_cast<uint8_t>(exponent);
    bytes[9] = static_cast<uint8_t>(exponent >> 8);
    return bytes;
}

double ExtendedValue(const std::array<uint8_t, 10>& bytes) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
    const uint16_t signAndExponent = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const int exponent = signAndExponent & ExponentAllOnes;
    const double sign = (signAndExponent & 0x8000) ? -1.0 : 1.0;
    // The shift drops the integer bit: nothing left means infinity, any fraction bit NaN.
    if (exponent == ExponentAllOnes) return (mantissa << 1) == 0 ? sign * HUGE_VAL : std::nan("");
    // Denormals carry the smallest exponent; the integer bit is then 0.
    const int power = (exponent == 0 ? 1 : exponent) - ExponentBias - 63;
    // The mantissa is taken as a whole number, hence the 63 in power: for 40, 0xA000000000000000 *
    // 2^(16388 - 16383 - 63) = 10 * 2^60 * 2^-58. The conversion to double rounds mantissas that
    // need more than 53 bits.
    return sign * std::ldexp(static_cast<double>(mantissa), power);
}

QString FloatText(double value) {
    QString text;
    for (const uint8_t byte : ExtendedBytes(value))
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

std::optional<double> FloatOfText(const QString& text) {
    const QString digits = text.size() % 2 ? QLatin1Char('0') + text : text;
    if (digits.size() < 20) return std::nullopt;
    std::array<uint8_t, 10> bytes{};
    for (int i = 0; i < 10; ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return ExtendedValue(bytes);
}

}  // namespace rova
