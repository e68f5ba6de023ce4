#pragma once
// A drive's read offset: drives deliver the disc's samples a fixed number of samples early or
// late. Reading with offset N hands out, for a track, the samples N later than the drive reports
// them; samples before the disc's first or after its last are zeros.
#include <cstdint>
#include <functional>

namespace rova {

constexpr int kMaxReadOffset = 2939;
constexpr int kCdSamplesPerSector = 588;  // stereo samples in one CD sector
constexpr int kCdBytesPerSample = 4;       // 16-bit stereo

// What to read for one track with an offset, in samples and sectors from the start of the
// disc's audio (sector 0 = sample 0).
struct OffsetReadPlan {
    int32_t firstSector = 0;    // read from this sector …
    int32_t endSector = 0;      // … up to (without) this one
    int64_t skipSamples = 0;    // of what is read, drop this many first
    int64_t leadingZeros = 0;   // before the samples read, before the disc's start
    int64_t readSamples = 0;    // then pass on this many read samples
    int64_t trailingZeros = 0;  // and after them these, past the disc's end
};

// trackStart/trackEnd: the track's sectors; discEnd: the sector after the disc's last audio sample.
OffsetReadPlan PlanOffsetRead(int32_t trackStart, int32_t trackEnd, int32_t discEnd, int offset);

// Turns the sectors a plan reads, in blocks of any size, into the track's shifted samples.
class TReadOffsetShift {
public:
    using Output = std::function<void(const uint8_t* pcm, size_t bytes)>;
    TReadOffsetShift(const OffsetReadPlan& plan, Output output);

    // The leading zeros go out with the first block.
    void Push(const uint8_t* pcm, size_t bytes);
    // After the last block: the trailing zeros (and the leading ones, when nothing was pushed).
    void Finish();

private:
    void StartOnce();
    void EmitZeros(int64_t samples);

    OffsetReadPlan FPlan;
    Output FOutput;
    bool FStarted = false;
    int64_t FSkipBytesLeft;
    int64_t FPassBytesLeft;
};

}  // namespace rova
