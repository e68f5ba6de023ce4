#include "loudness/ReplayGainTags.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rova::loudness {

namespace {

// Fixed-point text of `value` with `decimals` places; std::to_chars never looks at the locale.
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

}  // namespace

std::string GainText(double gainDb) {
    // Rounded first, so that -0.004 reads "+0.00 dB" and not "-0.00 dB".
    const double rounded = std::round(gainDb * 100.0) / 100.0;
    std::string text = rounded < 0 ? "" : "+";
    text += Fixed(rounded == 0 ? 0.0 : rounded, 2);
    return text + " dB";
}

std::string PeakText(double peak) {
    return Fixed(peak, 6);
}

std::string R128GainText(double integratedLufs) {
    const double q78 = std::round((kOpusReferenceLufs - integratedLufs) * 256.0);
    return std::to_string(static_cast<int>(std::clamp(q78, -32768.0, 32767.0)));
}

std::vector<Tag> ReplayGainTags(const LoudnessFigures& track, const LoudnessFigures& album) {
    std::vector<Tag> tags;
    const auto add = [&](const char* scope, const LoudnessFigures& figures) {
        const std::string prefix = std::string("REPLAYGAIN_") + scope;
        if (figures.integratedLufs)
            tags.emplace_back(prefix + "_GAIN", GainText(kReplayGainReferenceLufs - *figures.integratedLufs));
        tags.emplace_back(prefix + "_PEAK", PeakText(figures.peak));
    };
    add("TRACK", track);
    add("ALBUM", album);
    return tags;
}

std::vector<Tag> OpusR128Tags(const LoudnessFigures& track, const LoudnessFigures& album) {
    std::vector<Tag> tags;
    if (track.integratedLufs) tags.emplace_back("R128_TRACK_GAIN", R128GainText(*track.integratedLufs));
    if (album.integratedLufs) tags.emplace_back("R128_ALBUM_GAIN", R128GainText(*album.integratedLufs));
    return tags;
}

}  // namespace rova::loudness
