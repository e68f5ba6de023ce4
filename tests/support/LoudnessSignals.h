#pragma once
// Test signals for the loudness measurements: 16-bit stereo PCM, both channels alike unless said.
#include <cstdint>
#include <string>
#include <vector>

namespace rova::test {

using Pcm = std::vector<int16_t>;  // interleaved left, right

// A sine of `frequency` Hz whose peak is `dbfs` below full scale.
Pcm Tone(int sampleRate, double frequency, double dbfs, double seconds);
// White noise from a fixed seed, different in the two channels, peaking near `dbfs`.
Pcm Noise(int sampleRate, uint32_t seed, double dbfs, double seconds);
Pcm Joined(const std::vector<Pcm>& parts);

// What ffmpeg's ebur128 filter measures on the PCM (written to `scratch` as raw s16le).
struct FfmpegLoudness {
    double integratedLufs;
    double samplePeakDbfs;
};
FfmpegLoudness MeasureWithFfmpeg(const Pcm& pcm, int sampleRate, const std::string& scratch);

// What loudgain measures on the tracks as one album (each written into `folder` as FLAC): the
// integrated loudness in LUFS of each track, then of the album.
std::vector<double> MeasureAlbumWithLoudgain(const std::vector<Pcm>& tracks, int sampleRate, const std::string& folder);

}  // namespace rova::test
