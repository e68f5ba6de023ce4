#pragma once

#include <cstdint>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova::bench {

// 16 bit stereo 44.1 kHz from a prepared buffer, handed out over and over until TotalBytes:
// no work per byte beyond the copy, so a benchmark times only the sink.
class MemorySource : public TACSInput {
public:
    MemorySource(const void* data, int64_t bytes, int64_t totalBytes);

    int GetBitsPerSample() override { return 16; }
    int GetChannels() override { return 2; }
    int GetSampleRate() override { return 44100; }
    void OpenInput() override;
    void CloseInput() override;
    int ReadData(void* buffer, int size) override;

private:
    const char* FData;
    int64_t FBytes;
    int64_t FTotalBytes;
};

}  // namespace rova::bench
