#pragma once
// Measures one track while it is read: fed block by block with 16-bit stereo PCM (little-endian,
// left sample first), it keeps the energy of every 400 ms block (a new one each 100 ms) and the
// sample peak, for the track's and the album's loudness afterwards.
#include <array>
#include <cstddef>
#include <cstdint>

#include "loudness/KWeighting.h"
#include "loudness/Loudness.h"

namespace rova::loudness {

class TLoudnessMeter {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = kChannels * 2;

    // Throws std::invalid_argument for a rate outside 8 to 384 kHz.
    explicit TLoudnessMeter(int sampleRate);

    // Any number of bytes; a frame split between two calls is put together.
    void Add(const uint8_t* pcm, size_t bytes);
    // The blocks completed so far and the peak; a last part shorter than 100 ms is left out,
    // as a block must be whole.
    const TrackLoudness& Result() const { return FResult; }

private:
    void AddFrame(int16_t left, int16_t right);

    std::array<TKWeightingFilter, kChannels> FFilters;
    int FStepFrames;       // frames in 100 ms
    int FFramesInStep = 0;
    double FStepEnergy = 0;  // sum of squares of the filtered samples of the running 100 ms
    // Sums of the last three whole 100 ms steps, oldest first; a block is these and the running one.
    std::array<double, 3> FPreviousSteps{};
    int FWholeSteps = 0;
    int FPeak = 0;
    TrackLoudness FResult;
    std::array<uint8_t, kBytesPerFrame> FPartial{};
    size_t FPartialBytes = 0;
};

}  // namespace rova::loudness
