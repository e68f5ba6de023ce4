// Any bytes as the head of a file that a recording is appended to.
#include <cstddef>
#include <cstdint>

#include "audio/WaveHeaderScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t held = size < rova::kWaveScanBytes ? size : rova::kWaveScanBytes;
    const auto found = rova::ScanWaveHeader(data, held, size);
    // What the scan found must lie inside the file.
    if (found.Format != rova::wtUnsupported && found.DataStart > size) __builtin_trap();
    // The file may also be longer than the bytes held.
    rova::ScanWaveHeader(data, held, static_cast<uint64_t>(size) * 1000);
    return 0;
}
