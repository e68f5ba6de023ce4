#pragma once
// The tag values made from the loudness figures, as text in the forms players read: ReplayGain 2.0
// (reference -18 LUFS) for Vorbis comments, FLAC and ID3v2 TXXX frames, and the R128 gains of Opus
// (reference -23 LUFS, Q7.8 fixed point). Independent of the locale: always a decimal point.
#include <string>
#include <utility>
#include <vector>

#include "loudness/Loudness.h"

namespace rova::loudness {

constexpr double kReplayGainReferenceLufs = -18.0;
constexpr double kOpusReferenceLufs = -23.0;

// "-6.52 dB", "+1.30 dB": the gain in dB with two decimals and its sign.
std::string GainText(double gainDb);
// "0.988525": the peak as a fraction of full scale with six decimals.
std::string PeakText(double peak);
// The gain to the Opus reference in 1/256 dB, rounded and held within -32768..32767, as a decimal
// integer ("-1562"); relative to an output gain of 0 in the Opus header.
std::string R128GainText(double integratedLufs);

using Tag = std::pair<std::string, std::string>;  // field name, value

// REPLAYGAIN_TRACK_GAIN, REPLAYGAIN_TRACK_PEAK, REPLAYGAIN_ALBUM_GAIN, REPLAYGAIN_ALBUM_PEAK in this
// order. A gain is left out when its figures have no loudness (silence): there is nothing to bring
// to the reference level; the peak is still given.
std::vector<Tag> ReplayGainTags(const LoudnessFigures& track, const LoudnessFigures& album);
// R128_TRACK_GAIN and R128_ALBUM_GAIN for Opus, left out like the gains above.
std::vector<Tag> OpusR128Tags(const LoudnessFigures& track, const LoudnessFigures& album);

}  // namespace rova::loudness
