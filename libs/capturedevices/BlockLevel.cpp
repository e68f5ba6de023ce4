#include "BlockLevel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace capturedevices {

namespace {

constexpr uint32_t kFullScale = 128;

uint32_t Scaled(int peak) {
    return static_cast<uint32_t>((std::min(peak, 32767) * kFullScale + 16384) / 32768);
}

// The sample at `index` as a 16-bit value.
int SampleAt(const uint8_t* bytes, size_t index, unsigned bitsPerSample) {
    if (bitsPerSample == 8) return (static_cast<int>(bytes[index]) - 128) * 256;
    int16_t sample = 0;
    std::memcpy(&sample, bytes + index * 2, sizeof sample);
    return sample;
}

}  // namespace

uint32_t BlockLevel(const void* samples, size_t bytes, unsigned channels, unsigned bitsPerSample) {
    const auto* data = static_cast<const uint8_t*>(samples);
    const size_t count = bytes / (bitsPerSample / 8);
    int peaks[2] = {0, 0};
    for (size_t i = 0; i < count; ++i) {
        int& peak = peaks[channels == 2 ? i % 2 : 0];
        peak = std::max(peak, std::abs(SampleAt(data, i, bitsPerSample)));
    }
    if (channels == 1) peaks[1] = peaks[0];
    return Scaled(peaks[0]) | Scaled(peaks[1]) << 16;
}

}  // namespace capturedevices
