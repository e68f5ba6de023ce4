#pragma once
// The proxy password as RecConfig.xml files of earlier versions hold it (element "kljuc"): each
// byte XORed with the key, as two lowercase hexadecimal digits. Such files are still read, so the
// password comes back; it is never written in this form again.
#include <QString>

namespace rova {

// The key of that file format. It protects nothing (anyone holding the program can unscramble
// with it); it only has to be the one that wrote the file. Files written with another key give
// another text back.
inline const char* const LegacyPasswordKey = "RovaRec!";

// Pairs of digits, the last single one ignored; a pair that is not hexadecimal counts as a blank.
// Each byte is XORed with the key's character at its pair index mod 8; the bytes are ISO-8859-1.
QString UnscrambleLegacyPassword(const QString& text, const char* key = LegacyPasswordKey);

}  // namespace rova
