#pragma once
// Text fields written into a finished file: a name ("REPLAYGAIN_TRACK_GAIN") and its value. A
// field replaces every field of the same name (any case) the file had.
#include <string>
#include <utility>
#include <vector>

namespace rova::tags {

using TagField = std::pair<std::string, std::string>;
using TagFields = std::vector<TagField>;

// True when the names are the same but for the case of ASCII letters.
bool SameFieldName(const std::string& a, const std::string& b);
// True when `name` is one of the fields' names.
bool NamesField(const TagFields& fields, const std::string& name);

}  // namespace rova::tags
