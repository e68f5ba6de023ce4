#include "audio/CdReadOffset.h"

#include <algorithm>
#include <vector>


namespace rova {

OffsetReadPlan PlanOffsetRead(int32_t trackStart, int32_t trackEnd, int32_t discEnd, int offset) {
    const int64_t wantedStart = int64_t(trackStart) * kCdSamplesPerSector + offset;
    const int64_t wantedEnd = int64_t(trackEnd) * kCdSamplesPerSector + offset;
    const int64_t discSamples = int64_t(discEnd) * kCdSamplesPerSector;
    const int64_t readStart = std::clamp<int64_t>(wantedStart, 0, discSamples);
    const int64_t readEnd = std::clamp<int64_t>(wantedEnd, readStart, discSamples);
    OffsetReadPlan plan;
    plan.firstSector = static_cast<int32_t>(readStart / kCdSamplesPerSector);
    plan.endSector = static_cast<int32_t>((readEnd + kCdSamplesPerSector - 1) / kCdSamplesPerSector);
    plan.skipSamples = readStart - int64_t(plan.firstSector) * kCdSamplesPerSector;
    plan.leadingZeros = std::min(readStart - wantedStart, wantedEnd - wantedStart);
    plan.readSamples = readEnd - readStart;
    plan.trailingZeros = wantedEnd - wantedStart - plan.leadingZeros - plan.readSamples;
    return plan;
}

TReadOffsetShift::TReadOffsetShift(const OffsetReadPlan& plan, Output output)
    : FPlan(plan),
      FOutput(std::move(output)),
      FSkipBytesLeft(plan.skipSamples * kCdBytesPerSample),
      FPassBytesLeft(plan.readSamples * kCdBytesPerSample) {}

void TReadOffsetShift::EmitZeros(int64_t samples) {
    static const std::vector<uint8_t> zeros(size_t(kCdSamplesPerSector) * kCdBytesPerSample);
    for (int64_t left = samples * kCdBytesPerSample; left > 0;) {
        const size_t bytes = static_cast<size_t>(std::min<int64_t>(left, int64_t(zeros.size())));
        FOutput(zeros.data(), bytes);
        left -= int64_t(bytes);
    }
}

void TReadOffsetShift::StartOnce() {
    if (FStarted) return;
    FStarted = true;
    EmitZeros(FPlan.leadingZeros);
}

void TReadOffsetShift::Push(const uint8_t* pcm, size_t bytes) {
    StartOnce();
    const size_t skipped = static_cast<size_t>(std::min<int64_t>(FSkipBytesLeft, int64_t(bytes)));
    FSkipBytesLeft -= int64_t(skipped);
    const size_t passed = static_cast<size_t>(std::min<int64_t>(FPassBytesLeft, int64_t(bytes - skipped)));
    FPassBytesLeft -= int64_t(passed);
    if (passed > 0) FOutput(pcm + skipped, passed);
}

void TReadOffsetShift::Finish() {
    StartOnce();
    // A read that came short is padded as well, so the track keeps its length; the reader
    // reports the sectors it missed.
    EmitZeros(FPassBytesLeft / kCdBytesPerSample + FPlan.trailingZeros);
    FPassBytesLeft = 0;
}

}  // namespace rova
