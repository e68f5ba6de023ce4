#pragma once
// What the two capture sources share: the format they capture in, set while closed (8 bit,
// mono, 8000 Hz until set otherwise), and the level of what they capture.
#include <atomic>
#include <cstdint>

#include "audio/ACS_Classes.h"

namespace rova {

class TACSCaptureInput : public TACSInput {
public:
    using TACSInput::TACSInput;

    int InBitsPerSample() const { return FInBitsPerSample; }
    void SetInBitsPerSample(int bits) { FInBitsPerSample = bits; }
    int InChannels() const { return FInChannels; }
    void SetInChannels(int channels) { FInChannels = channels; }
    int InSampleRate() const { return FInSampleRate; }
    void SetInSampleRate(int rate) { FInSampleRate = rate; }

    int GetBitsPerSample() override { return FInBitsPerSample; }
    int GetChannels() override { return FInChannels; }
    int GetSampleRate() override { return FInSampleRate; }

    // The peak of each side of the latest block taken from the device, 0 … 128: left in the low
    // 16 bits, right in the high 16 bits; 0 once the source is closed. Any thread.
    uint32_t Level() const { return FLevel.load(std::memory_order_relaxed); }

protected:
    // Called with each block as it comes from the device, in the format set.
    void NoteLevel(const void* block, int bytes);
    void ClearLevel() { FLevel.store(0, std::memory_order_relaxed); }

    int FInBitsPerSample = 8;
    int FInChannels = 1;
    int FInSampleRate = 8000;

private:
    std::atomic<uint32_t> FLevel{0};
};

}  // namespace rova
