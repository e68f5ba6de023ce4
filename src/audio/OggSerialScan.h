#pragma once
// Serial numbers of the logical streams in an Ogg file, found by hopping from page header to
// page header (bodies are skipped, not read). The scan stops quietly where the data stops
// being Ogg pages.
#include <cstdint>
#include <set>

#include "platform/FileStream.h"

namespace rova {

std::set<uint32_t> ScanOggSerials(TFileStream& file);

// `wanted` unless a stream in `used` has it; then the next number that is free.
uint32_t FreeOggSerial(uint32_t wanted, const std::set<uint32_t>& used);

}  // namespace rova
