#include "tags/TagFields.h"

#include <algorithm>

namespace rova::tags {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameFieldName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool NamesField(const TagFields& fields, const std::string& name) {
    return std::any_of(fields.begin(), fields.end(), [&](const TagField& f) { return SameFieldName(f.first, name); });
}

}  // namespace rova::tags
