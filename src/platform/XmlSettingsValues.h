#pragma once
// How RecConfig.xml writes and reads values of each kind. The forms are fixed by files that
// earlier versions of the program wrote and other copies still read.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace rova {

QString IntegerText(int value);
// Decimal; a text that is not a number reads as -1.
int IntegerOfText(const QString& text);

// "TRUE" or "FALSE".
QString BooleanText(bool value);
// TRUE, YES, Y and FALSE, NO, N in any case; otherwise a number (0 false, other numbers true);
// anything else is false.
bool BooleanOfText(const QString& text);

// The 80-bit extended-precision form of `value` (sign and 15-bit exponent, 64-bit mantissa with
// its integer bit), little-endian, built bit by bit so it does not depend on the compiler's long double.
std::array<uint8_t, 10> ExtendedBytes(double value);
double ExtendedValue(const std::array<uint8_t, 10>& bytes);
// The ten bytes as 20 uppercase hexadecimal digits: 40 is "00000000000000A00440".
QString FloatText(double value);
// An odd digit count gets a leading "0"; fewer than ten bytes or a pair that is not hexadecimal
// is no value. Digits past the tenth byte are not read.
std::optional<double> FloatOfText(const QString& text);

}  // namespace rova
