#include "support/LoudnessSignals.h"

#include <cmath>
#include <sstream>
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

// The number after the last `label` in `text`.
double LastFigure(const std::string& text, const std::string& label) {
    const size_t at = text.rfind(label);
    if (at == std::string::npos) throw std::runtime_error("ffmpeg gave no " + label + "\n" + text);
    return std::stod(text.substr(at + label.size()));
}

// Runs a tool that must succeed.
CommandResult Run(const std::vector<std::string>& argv) {
    CommandResult result = RunCommand(argv);
    if (result.exitCode != 0) throw std::runtime_error(argv[0] + " failed:\n" + result.err);
    return result;
}

// The PCM as it stands in memory (little-endian), for ffmpeg to read with FfmpegReadingRaw.
void WriteRaw(const Pcm& pcm, const std::string& path) {
    WriteFileBytes(path, std::string(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2));
}

std::vector<std::string> FfmpegReadingRaw(int sampleRate, const std::string& path) {
    return {"ffmpeg", "-nostdin", "-nostats", "-hide_banner", "-loglevel", "info", "-y", "-f", "s16le",
            "-ar",    std::to_string(sampleRate), "-ac", "2", "-i", path};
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
    WriteRaw(pcm, scratch);
    // The summary rounds to 0.1; the metadata of the last frame carries the integrated loudness
    // with three decimals.
    std::vector<std::string> argv = FfmpegReadingRaw(sampleRate, scratch);
    argv.insert(argv.end(), {"-af", "ebur128=peak=sample:metadata=1,ametadata=print:key=lavfi.r128.I", "-f", "null", "-"});
    const CommandResult result = Run(argv);
    return {LastFigure(result.err, "lavfi.r128.I="), LastFigure(result.err, "Peak:")};
}


std::vector<double> MeasureAlbumWithLoudgain(const std::vector<Pcm>& tracks, int sampleRate, const std::string& folder) {
    std::vector<std::string> loudgain = {"loudgain", "--album", "--quiet", "--output-new", "--tagmode=s"};
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string raw = folder + "/track" + std::to_string(i) + ".raw";
        const std::string flac = folder + "/track" + std::to_string(i) + ".flac";
        WriteRaw(tracks[i], raw);
        std::vector<std::string> argv = FfmpegReadingRaw(sampleRate, raw);
        argv.insert(argv.end(), {"-c:a", "flac", flac});
        Run(argv);
        loudgain.push_back(flac);
    }
    // One tab-separated row per track and one for the album after a heading: name, "-21.06 LUFS", ...
    std::vector<double> figures;
    std::istringstream rows(Run(loudgain).out);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        const size_t tab = row.find('\t');
        if (tab != std::string::npos) figures.push_back(std::stod(row.substr(tab + 1)));
    }
    return figures;
}

}  // namespace rova::test
