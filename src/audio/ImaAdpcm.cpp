#include "audio/ImaAdpcm.h"

#include <algorithm>
#include <cstring>

namespace rova {

namespace {

constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

uint8_t EncodeSample(int sample, TImaChannelState& state) {
    int predictor = state.Predictor;
    int d = sample - predictor;
    uint8_t code = 0;
    if (d < 0) {
        code = 8;
        d = -d;
    }
    const int step = kStepTable[state.StepIndex];
    if (d >= step) {
        code |= 4;
        d -= step;
    }
    if (d >= step / 2) {
        code |= 2;
        d -= step / 2;
    }
    if (d >= step / 4) code |= 1;

    int delta = step / 8;
    if (code & 4) delta += step;
    if (code & 2) delta += step / 2;
    if (code & 1) delta += step / 4;
    if (code & 8) delta = -delta;
    predictor = std::clamp(predictor + delta, -32767, 32767);
    state.Predictor = static_cast<int16_t>(predictor);
    state.StepIndex = static_cast<uint8_t>(std::clamp(state.StepIndex + kIndexTable[code], 0, 88));
    return code;
}

void WriteHeader(uint8_t* at, const TImaChannelState& state) {
    const auto predictor = static_cast<uint16_t>(state.Predictor);
    at[0] = static_cast<uint8_t>(predictor & 0xFF);
    at[1] = static_cast<uint8_t>(predictor >> 8);
    at[2] = state.StepIndex;
    at[3] = 0;
}

}  // namespace

int ImaSamplesPerBlock(int blockSize, int channels) { return (2 / channels) * (blockSize - 4 * channels) + 1; }

void EncodeImaBlock(const int16_t* pcm, int channels, int blockSize, TImaChannelState state[2], uint8_t* block) {
    std::memset(block, 0, static_cast<size_t>(blockSize));
    const int samples = ImaSamplesPerBlock(blockSize, channels);
    for (int c = 0; c < channels; ++c) {
        state[c].Predictor = pcm[c];
        WriteHeader(block + 4 * c, state[c]);
    }
    if (channels == 1) {
        uint8_t* out = block + 4;
        for (int i = 1; i < samples; ++i) {
            const uint8_t code = EncodeSample(pcm[i], state[0]);
            const int n = i - 1;
            out[n / 2] |= (n % 2 == 0) ? code : static_cast<uint8_t>(code << 4);
        }
        return;
    }
    // Stereo: groups of 8 codes (4 bytes) per channel, left group then right group.
    uint8_t* out = block + 8;
    for (int i = 1; i < samples; ++i) {
        const int n = i - 1;
        const int group = n / 8;
        const int within = n % 8;
        for (int c = 0; c < 2; ++c) {
            const uint8_t code = EncodeSample(pcm[2 * i + c], state[c]);
            uint8_t& byte = out[group * 8 + c * 4 + within / 2];
            byte |= (within % 2 == 0) ? code : static_cast<uint8_t>(code << 4);
        }
    }
}

}  // namespace rova
