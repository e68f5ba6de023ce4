#pragma once
// The K-weighting of BS.1770: a high shelf (+4 dB above about 1.7 kHz, the head's effect) followed
// by the RLB high-pass (about 38 Hz), each a biquad whose coefficients are derived for the sample
// rate from the analogue prototypes, so 44.1 kHz gets its own and not 48 kHz's.

namespace rova::loudness {

// Direct form I biquad, normalised so that a0 = 1.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

Biquad HighShelfStage(double sampleRate);
Biquad HighPassStage(double sampleRate);

// Both stages for one channel, with their state.
class TKWeightingFilter {
public:
    explicit TKWeightingFilter(double sampleRate);

    double Process(double x) {
        const double y1 = Step(FShelf, FShelfState, x);
        return Step(FHighPass, FHighPassState, y1);
    }
    // Sets state too small to matter to zero: an IIR fed digital silence decays into subnormal
    // numbers, which the processor handles many times slower.
    void FlushTinyState();

private:
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    static double Step(const Biquad& f, State& s, double x) {
        const double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 - f.a1 * s.y1 - f.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }
    static void Flush(State& s);

    Biquad FShelf, FHighPass;
    State FShelfState, FHighPassState;
};

}  // namespace rova::loudness
