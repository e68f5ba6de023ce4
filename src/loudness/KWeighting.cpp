#include "loudness/KWeighting.h"

#include <cmath>
#include <initializer_list>

namespace rova::loudness {

namespace {

// The analogue prototypes of the two stages, fitted to the standard's 48 kHz coefficients.
constexpr double kShelfFrequency = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassFrequency = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

constexpr double kTinyState = 1e-20;  // far below the least step of 16-bit audio (3e-5)

}  // namespace

Biquad HighShelfStage(double sampleRate) {
    const double k = std::tan(M_PI * kShelfFrequency / sampleRate);
    const double vh = std::pow(10.0, kShelfGainDb / 20.0);
    const double vb = std::pow(vh, kShelfBandExponent);
    const double a0 = 1.0 + k / kShelfQ + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / kShelfQ + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / kShelfQ + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / kShelfQ + k * k) / a0;
    return f;
}

Biquad HighPassStage(double sampleRate) {
    const double k = std::tan(M_PI * kHighPassFrequency / sampleRate);
    const double a0 = 1.0 + k / kHighPassQ + k * k;
    Biquad f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / kHighPassQ + k * k) / a0;
    return f;
}

TKWeightingFilter::TKWeightingFilter(double sampleRate)
    : FShelf(HighShelfStage(sampleRate)), FHighPass(HighPassStage(sampleRate)) {}

void TKWeightingFilter::Flush(State& s) {
    for (double* v : {&s.x1, &s.x2, &s.y1, &s.y2})
        if (std::fabs(*v) < kTinyState) *v = 0;
}

void TKWeightingFilter::FlushTinyState() {
    Flush(FShelfState);
    Flush(FHighPassState);
}

}  // namespace rova::loudness
