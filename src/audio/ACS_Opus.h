#pragma once
// The Opus sink: encodes 8- or 16-bit PCM with libopusenc into a new Ogg Opus file, with Vorbis
// comments. Opus runs at 48 kHz: libopusenc resamples other rates itself and sets pre-skip and
// the last granule position so that the file decodes to exactly the length of the input. Pages
// go out at least once a second, so that a file cut short by a crash plays up to about then.
// Properties are set on the main thread while the sink is idle.
#include <cstdint>
#include <memory>

#include "audio/EncoderFileOut.h"

namespace rova {

class TOpusOut : public TEncoderFileOut {
public:
    static constexpr int kDefaultBitRate = 128000;
    static constexpr int kMinBitRate = 6000;
    static constexpr int kMaxBitRate = 510000;

    explicit TOpusOut(TComponent* owner = nullptr);
    ~TOpusOut() override;

    // Bit/s for the whole stream, kMinBitRate … kMaxBitRate; others are taken as the nearest.
    int BitRate() const { return FBitRate; }
    void SetBitRate(int bitsPerSecond);

private:
    struct EncoderState;
    struct Callbacks;

    void StartEncoder() override;
    void EncodeFrames(const uint8_t* pcm, int frames) override;
    // The last packets, and the last page with the exact length.
    void FinishEncoder() override;
    void ReleaseEncoder() override;
    // Raises what a callback kept, or libopusenc's complaint for a result other than OPE_OK.
    void CheckEncoder(int result);

    std::unique_ptr<EncoderState> FEncoder;  // one run's encoder and comments
    int FBitRate = kDefaultBitRate;
};

}  // namespace rova
