#pragma once
// Writing single keys of a Windows-style INI file: a key is added or replaced in place, every
// other line (comments, sections, keys) is kept as it was.
#include <string>

namespace rova {

// Raises Exception with a readable (German) text when the file cannot be written.
void WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace rova
