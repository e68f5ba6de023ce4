#include "loudness/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rova::loudness {

namespace {

// Mean of the energies of the blocks louder than `gateLufs`, and how many there were.
std::pair<double, size_t> GatedMean(const std::vector<double>& energies, double gateLufs) {
    double sum = 0;
    size_t count = 0;
    for (double energy : energies)
        if (LoudnessOf(energy) > gateLufs) {
            sum += energy;
            ++count;
        }
    return {count ? sum / static_cast<double>(count) : 0.0, count};
}

}  // namespace

double LoudnessOf(double energy) {
    return energy > 0 ? -0.691 + 10.0 * std::log10(energy) : -std::numeric_limits<double>::infinity();
}

std::optional<double> IntegratedLoudness(const std::vector<double>& blockEnergies) {
    const auto [absoluteMean, absoluteCount] = GatedMean(blockEnergies, kAbsoluteGateLufs);
    if (absoluteCount == 0) return std::nullopt;
    const double relativeGate = LoudnessOf(absoluteMean) + kRelativeGateLu;
    // A block counts when it passes both gates.
    const auto [mean, count] = GatedMean(blockEnergies, std::max(relativeGate, kAbsoluteGateLufs));
    return count ? std::optional(LoudnessOf(mean)) : std::nullopt;
}

LoudnessFigures TrackFigures(const TrackLoudness& track) {
    return {IntegratedLoudness(track.blockEnergies), track.peak};
}

LoudnessFigures AlbumFigures(const std::vector<TrackLoudness>& tracks) {
    std::vector<double> all;
    double peak = 0;
    for (const TrackLoudness& track : tracks) {
        all.insert(all.end(), track.blockEnergies.begin(), track.blockEnergies.end());
        peak = std::max(peak, track.peak);
    }
    return {IntegratedLoudness(all), peak};
}

}  // namespace rova::loudness
