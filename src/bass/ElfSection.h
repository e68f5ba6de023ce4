#pragma once
// Reads one named section of a 64-bit ELF file (our libraries keep their file version in one).
#include <optional>
#include <string>

namespace rova::bass {

// The section's bytes; nullopt when the file cannot be read, is no 64-bit ELF file, or has no
// such section. Sizes and offsets in the file are checked, so a damaged file reads as "none".
std::optional<std::string> ReadElfSection(const std::string& path, const std::string& name);

}  // namespace rova::bass
