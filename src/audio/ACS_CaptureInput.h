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

    // The peak of each side of the blocks taken from the device since the last call (of the latest
    // block when none came since), 0 … 128: left in the low 16 bits, right in the high 16 bits; 0
    // once the source is closed. Any thread; the meters take it at each of their ticks, so that a
    // short loud passage between two ticks still shows.
    uint32_t TakeLevel();

    // Bytes of captured audio lost in the current or last run because the reader fell too far
    // behind the device (a disk or a machine too busy for too long); any thread.
    int64_t LostBytes() const { return FLostBytes.load(); }

protected:
    // Called with each block as it comes from the device, in the format set.
    void NoteLevel(const void* block, int bytes);
    void ClearLevel();

    int FInBitsPerSample = 8;
    int FInChannels = 1;
    int FInSampleRate = 8000;
    std::atomic<int64_t> FLostBytes{0};

private:
    std::atomic<uint32_t> FLatestLevel{0};
    std::atomic<uint32_t> FHeldLevel{0};  // since the last TakeLevel
};

}  // namespace rova
