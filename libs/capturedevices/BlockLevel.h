#pragma once
// The level meters' reading of a captured block, the same for our BASS library's level channel
// and the program's own capture sources.
#include <cstddef>
#include <cstdint>

namespace capturedevices {

// The peak of each side of a block of interleaved PCM (16-bit signed or 8-bit unsigned, 1 or 2
// channels), each scaled to 0 … 128: left in the low 16 bits, right in the high 16 bits. A mono
// block shows on both sides.
uint32_t BlockLevel(const void* samples, size_t bytes, unsigned channels, unsigned bitsPerSample);

}  // namespace capturedevices
