#pragma once
// Wave-in data from an ALSA PCM opened for capture.
#include <memory>
#include <string>

#include "platform/WaveInChannel.h"

typedef struct _snd_pcm snd_pcm_t;

namespace rova {

class AlsaWaveIn : public WaveInChannel {
public:
    // Opens `pcm` for capture in `format`; null with the reason in `result` when it does not.
    static std::unique_ptr<AlsaWaveIn> Open(const std::string& pcm, const TWaveFormat& format, MMRESULT& result);
    ~AlsaWaveIn() override;

    MMRESULT Start() override;
    bool Fill(TWaveHeader& header, const std::function<bool()>& interrupted) override;
    void Stop() override;
    void Interrupt() override {}  // Fill looks at `interrupted` after every short wait anyway

private:
    AlsaWaveIn(snd_pcm_t* pcm, unsigned frameBytes) : FPcm(pcm), FFrameBytes(frameBytes) {}

    snd_pcm_t* FPcm;
    unsigned FFrameBytes;
};

}  // namespace rova
