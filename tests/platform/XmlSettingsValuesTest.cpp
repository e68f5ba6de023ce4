#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/LegacyPasswordText.h"
#include "platform/XmlSettingsValues.h"

namespace rova {
namespace {

TEST(XmlSettingsValues, Integers) {
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(-1), "-1");
    EXPECT_EQ(IntegerText(128), "128");
    const std::pair<const char*, int> reads[] = {{"11", 11},  {"-3", -3},  {" 7 ", 7},         {"", -1},
                                                 {"abc", -1}, {"1.5", -1}, {"99999999999", -1}};
    for (const auto& [text, value] : reads) EXPECT_EQ(IntegerOfText(text), value) << text;
}

TEST(XmlSettingsValues, Booleans) {
    EXPECT_EQ(BooleanText(true), "TRUE");
    EXPECT_EQ(BooleanText(false), "FALSE");
    const std::pair<const char*, bool> reads[] = {
        {"TRUE", true},   {"true", true}, {"yes", true}, {"YeS", true}, {"y", true},      {"True", true},
        {"FALSE", false}, {"no", false},  {"N", false},  {"0", false},  {"1", true},      {"-2", true},
        {"0.0", false},   {"2.5", true},  {"", false},   {"ja", false}, {"maybe", false},
    };
    for (const auto& [text, value] : reads) EXPECT_EQ(BooleanOfText(text), value) << text;
}

TEST(XmlSettingsValues, FloatsAsExtendedHex) {
    const std::pair<double, const char*> writes[] = {
        {40, "00000000000000A00440"},
        {0, "00000000000000000000"},
        {1, "0000000000000080FF3F"},
        {-1, "0000000000000080FFBF"},
        {0.5, "0000000000000080FE3F"},
        {100, "00000000000000C80540"},
        {-0.0, "00000000000000000080"},
        {0.1, "00D0CCCCCCCCCCCCFB3F"},
        {HUGE_VAL, "0000000000000080FF7F"},
        {std::numeric_limits<double>::quiet_NaN(), "00000000000000C0FF7F"},
    };
    for (const auto& [value, text] : writes) {
        EXPECT_EQ(FloatText(value), text) << value;
        const auto back = FloatOfText(text);
        ASSERT_TRUE(back.has_value()) << text;
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(*back));
        else
            EXPECT_EQ(*back, value) << text;
    }
    const std::pair<const char*, std::optional<double>> reads[] = {
        {"00000000000000a00440", 40.0},
        {"0000000000000A00440", 40.0},         // odd count: a leading "0"
        {"00000000000000A00440FFFF", 40.0},    // past the tenth byte: not read
        {"00000000000000A004", std::nullopt},  // nine bytes
        {"", std::nullopt},
        {"00000000000000A0044G", std::nullopt},
        {"40", std::nullopt},
        {"01000000000000000000", 0.0},       // far below the smallest double
        {"0000000000000080FE7F", HUGE_VAL},  // far above the largest
    };
    for (const auto& [text, value] : reads) EXPECT_EQ(FloatOfText(text), value) << text;
}

TEST(XmlSettingsValues, ExtendedFormMatchesTheMachinesLongDouble) {
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the 80-bit form here";
    std::mt19937_64 random(17);
    std::vector<double> values = {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, -DBL_TRUE_MIN, 3.0, -1e-300, 1e300};
    for (int i = 0; i < 2000; ++i) {
        double value;
        const uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    for (const double value : values) {
        const long double wide = value;
        std::array<uint8_t, 10> native{};
        std::memcpy(native.data(), &wide, native.size());
        EXPECT_EQ(ExtendedBytes(value), native) << value;
        EXPECT_EQ(ExtendedValue(native), value);
    }
}

// The legacy form as earlier versions wrote it.
QString Scrambled(const QByteArray& password, const char* key) {
    QString text;
    for (int i = 0; i < password.size(); ++i)
        text +=
            QStringLiteral("%1").arg(static_cast<uint8_t>(password[i] ^ key[i % 8]), 2, 16, QLatin1Char('0'));
    return text;
}

TEST(LegacyPasswordText, Unscrambles) {
    EXPECT_EQ(std::strlen(LegacyPasswordKey), 8u);
    for (const QByteArray& password : {QByteArray("geheim"), QByteArray("longer than the key: 12345"),
                                       QByteArray("\xE4\xF6\xFC\xDF"), QByteArray()}) {
        EXPECT_EQ(UnscrambleLegacyPassword(Scrambled(password, LegacyPasswordKey)),
                  QString::fromLatin1(password));
        EXPECT_EQ(UnscrambleLegacyPassword(Scrambled(password, "Other!!!"), "Other!!!"),
                  QString::fromLatin1(password));
    }
    // A last single digit is ignored; a pair that is not hexadecimal counts as a blank (before the XOR).
    const QString ab = Scrambled("ab", LegacyPasswordKey);
    EXPECT_EQ(UnscrambleLegacyPassword(ab + "7"), "ab");
    const QString blank = QChar(' ' ^ LegacyPasswordKey[0]) + QStringLiteral("b");
    EXPECT_EQ(UnscrambleLegacyPassword("zz" + ab.mid(2)), blank);
    EXPECT_EQ(UnscrambleLegacyPassword("+1" + ab.mid(2)), blank);
}

}  // namespace
}  // namespace rova
