#pragma once
// IMA (DVI) ADPCM blocks as WAV files carry them: 4 bits per sample, a 4-byte header per channel.
#include <cstdint>

namespace rova {

struct TImaChannelState {
    int16_t Predictor = 0;
    uint8_t StepIndex = 0;  // 0 … 88, carried from block to block
};

// Samples per channel in one block of `blockSize` bytes.
int ImaSamplesPerBlock(int blockSize, int channels);

// Encodes one block. `pcm` holds ImaSamplesPerBlock frames of interleaved 16-bit samples; each
// channel's first sample becomes its header's predictor. Writes exactly `blockSize` bytes.
void EncodeImaBlock(const int16_t* pcm, int channels, int blockSize, TImaChannelState state[2], uint8_t* block);

}  // namespace rova
