#pragma once
// Loudness of a track and of an album after BS.1770-4 / EBU R128: K-weighted mean square over
// 400 ms blocks every 100 ms, blocks below -70 LUFS left out, then blocks more than 10 LU below the
// loudness of the rest left out; the loudness of what remains is the integrated loudness.
#include <optional>
#include <vector>

namespace rova::loudness {

constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;

// What one track leaves for the track and the album figures.
struct TrackLoudness {
    // K-weighted mean square, summed over the channels, of each whole 400 ms block in order.
    std::vector<double> blockEnergies;
    // Highest absolute sample as a fraction of full scale (32768 = 1.0).
    double peak = 0;
};

// Loudness in LUFS of a mean square (-inf for 0).
double LoudnessOf(double energy);

// Integrated loudness in LUFS of the gated blocks; nothing when no block passes the absolute
// gate (silence, or shorter than one block).
std::optional<double> IntegratedLoudness(const std::vector<double>& blockEnergies);

// The figures a gain is made from.
struct LoudnessFigures {
    std::optional<double> integratedLufs;
    double peak = 0;
};

LoudnessFigures TrackFigures(const TrackLoudness& track);
// Gating over the blocks of all tracks together, as if they were one track; the highest peak.
LoudnessFigures AlbumFigures(const std::vector<TrackLoudness>& tracks);

}  // namespace rova::loudness
