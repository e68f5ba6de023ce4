#pragma once
// Finds the format and the data chunk of an existing WAV file, so that a sink can append to it.
// Works on the first bytes of the file only (the scan gives up after 8192 bytes).
#include <cstddef>
#include <cstdint>

namespace rova {

enum TWavType { wtUnsupported, wtPCM, wtDVIADPCM, wtMSADPCM, wtACM };

struct TWaveScanResult {
    TWavType Format = wtUnsupported;  // wtPCM, wtDVIADPCM, or wtUnsupported when nothing usable was found
    uint32_t SampleRate = 0;
    uint16_t Channels = 0;
    uint16_t BitsPerSample = 0;
    uint16_t BlockAlign = 0;
    uint32_t FactSampleCount = 0;
    uint32_t FactOffset = 0;       // file offset of the fact chunk's sample count
    uint32_t DataSize = 0;
    uint32_t DataSizeOffset = 0;   // file offset of the data chunk's size field
    uint32_t DataStart = 0;        // file offset of the first data byte
};

// How many leading bytes of a file the scan can ever look at.
constexpr size_t kWaveScanBytes = 8192 + 64;

// `data` holds the first min(fileLength, kWaveScanBytes) bytes of a file of `fileLength` bytes.
// Chunk identifiers match in any ASCII letter case; sizes are taken as unsigned 32-bit.
TWaveScanResult ScanWaveHeader(const uint8_t* data, size_t available, uint64_t fileLength);

}  // namespace rova
