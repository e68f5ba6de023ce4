#pragma once
// How many bytes a capture source delivers for a duration limit. In 64 bits throughout: at CD
// quality 2^31 bytes pass after 3 h 22 min and 2^32 after 6 h 45 min, and a day of recording is
// about 16 GB.
#include <cstdint>

namespace rova {

// Negative when `seconds` is negative (no limit).
constexpr int64_t CaptureBytesForSeconds(int64_t seconds, int sampleRate, int channels, int bitsPerSample) {
    return seconds * sampleRate * channels * (bitsPerSample / 8);
}

// A negative limit never ends the run.
constexpr bool CaptureLimitReached(int64_t position, int64_t limit) {
    return limit >= 0 && position >= limit;
}

}  // namespace rova
