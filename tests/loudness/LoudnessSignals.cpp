#include "loudness/LoudnessSignals.h"

#include <cmath>
#include <regex>
#include <stdexcept>

#include "support/TestTools.h"

namespace rova::test {

namespace {

double Amplitude(double dbfs) {
    return 32767.0 * std::pow(10.0, dbfs / 20.0);
}

size_t Frames(int sampleRate, double seconds) {
    return static_cast<size_t>(std::lround(sampleRate * seconds));
}

// The last value of `pattern`'s first group in `text`.
double LastMatch(const std::string& text, const std::regex& pattern) {
    std::string last;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        last = (*it)[1];
    if (last.empty()) throw std::runtime_error("ffmpeg gave no figure:\n" + text);
    return std::stod(last);
}

}  // namespace

Pcm Tone(int sampleRate, double frequency, double dbfs, double seconds) {
    Pcm pcm(2 * Frames(sampleRate, seconds));
    for (size_t frame = 0; frame < pcm.size() / 2; ++frame) {
        const double value = Amplitude(dbfs) * std::sin(2 * M_PI * frequency * static_cast<double>(frame) / sampleRate);
        pcm[2 * frame] = pcm[2 * frame + 1] = static_cast<int16_t>(std::lround(value));
    }
    return pcm;
}

Pcm Noise(int sampleRate, uint32_t seed, double dbfs, double seconds) {
    Pcm pcm(2 * Frames(sampleRate, seconds));
    uint32_t state = seed;
    for (int16_t& sample : pcm) {
        state = state * 1664525u + 1013904223u;
        const double uniform = static_cast<double>(state >> 8) / (1 << 23) - 1.0;  // -1 .. 1
        sample = static_cast<int16_t>(std::lround(Amplitude(dbfs) * uniform));
    }
    return pcm;
}

Pcm Joined(const std::vector<Pcm>& parts) {
    Pcm all;
    for (const Pcm& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

FfmpegLoudness MeasureWithFfmpeg(const Pcm& pcm, int sampleRate, const std::string& scratch) {
    WriteFileBytes(scratch, std::string(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2));
    // The summary rounds to 0.1; the metadata of the last frame carries the integrated loudness
    // with three decimals.
    const CommandResult result = RunCommand(
        {"ffmpeg", "-nostdin", "-nostats", "-hide_banner", "-f", "s16le", "-ar", std::to_string(sampleRate), "-ac", "2",
         "-i", scratch, "-af", "ebur128=peak=sample:metadata=1,ametadata=print:key=lavfi.r128.I", "-f", "null", "-"});
    if (result.exitCode != 0) throw std::runtime_error("ffmpeg failed:\n" + result.err);
    return {LastMatch(result.err, std::regex(R"(lavfi\.r128\.I=(-?[0-9.]+))")),
            LastMatch(result.err, std::regex(R"(Peak:\s+(-?[0-9.]+) dBFS)"))};
}

}  // namespace rova::test
