#include "loudness/LoudnessMeter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace rova::loudness {

namespace {

constexpr int kStepsPerBlock = 4;  // 400 ms blocks, overlapping by 75 %
constexpr double kFullScale = 32768.0;

int16_t Sample(const uint8_t* at) {
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
}

double CheckedRate(int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 384000)
        throw std::invalid_argument("Lautheit: Abtastrate " + std::to_string(sampleRate) + " Hz nicht unterstützt");
    return sampleRate;
}

}  // namespace

TLoudnessMeter::TLoudnessMeter(int sampleRate)
    : FFilters{TKWeightingFilter(CheckedRate(sampleRate)), TKWeightingFilter(sampleRate)},
      FStepFrames((sampleRate + 5) / 10) {}

void TLoudnessMeter::Add(const uint8_t* pcm, size_t bytes) {
    if (FPartialBytes > 0) {
        const size_t take = std::min(bytes, FPartial.size() - FPartialBytes);
        std::memcpy(FPartial.data() + FPartialBytes, pcm, take);
        FPartialBytes += take;
        pcm += take;
        bytes -= take;
        if (FPartialBytes < FPartial.size()) return;
        AddFrame(Sample(FPartial.data()), Sample(FPartial.data() + 2));
        FPartialBytes = 0;
    }
    const size_t whole = bytes / kBytesPerFrame * kBytesPerFrame;
    for (size_t at = 0; at < whole; at += kBytesPerFrame) AddFrame(Sample(pcm + at), Sample(pcm + at + 2));
    FPartialBytes = bytes - whole;
    std::memcpy(FPartial.data(), pcm + whole, FPartialBytes);
    FResult.peak = FPeak / kFullScale;
}

void TLoudnessMeter::AddFrame(int16_t left, int16_t right) {
    FPeak = std::max({FPeak, std::abs(int{left}), std::abs(int{right})});
    const double l = FFilters[0].Process(left / kFullScale);
    const double r = FFilters[1].Process(right / kFullScale);
    FStepEnergy += l * l + r * r;
    if (++FFramesInStep < FStepFrames) return;

    if (++FWholeSteps >= kStepsPerBlock) {
        const double sum = FPreviousSteps[0] + FPreviousSteps[1] + FPreviousSteps[2] + FStepEnergy;
        FResult.blockEnergies.push_back(sum / (kStepsPerBlock * FStepFrames));
    }
    FPreviousSteps = {FPreviousSteps[1], FPreviousSteps[2], FStepEnergy};
    FStepEnergy = 0;
    FFramesInStep = 0;
    for (TKWeightingFilter& filter : FFilters) filter.FlushTinyState();
}

}  // namespace rova::loudness
