#pragma once
// What the two capture sources share: the format they capture in, set while closed (8 bit,
// mono, 8000 Hz until set otherwise).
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

protected:
    int FInBitsPerSample = 8;
    int FInChannels = 1;
    int FInSampleRate = 8000;
};

}  // namespace rova
