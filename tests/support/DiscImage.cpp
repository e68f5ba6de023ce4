#include "support/DiscImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <numbers>
#include <random>
#include <stdexcept>

#include "support/TestTools.h"

namespace rova::test {

namespace {

constexpr double kAmplitude = 12000.0;

void PutSample(std::string& out, double hz, int64_t index) {
    const double value = hz > 0 ? kAmplitude * std::sin(2.0 * std::numbers::pi * hz * index / 44100.0) : 0.0;
    const auto sample = static_cast<int16_t>(std::lround(value));
    out.push_back(static_cast<char>(sample & 0xFF));
    out.push_back(static_cast<char>((sample >> 8) & 0xFF));
}

uint8_t Bcd(int value) {
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

// A raw mode 1 sector: sync pattern, BCD address header, zero user data.
void PutDataSector(std::string& out, int lba) {
    std::string sector(kBytesPerFrame, '\0');
    for (int i = 1; i <= 10; ++i) sector[i] = static_cast<char>(0xFF);
    const int address = lba + 150;
    sector[12] = static_cast<char>(Bcd(address / (60 * 75)));
    sector[13] = static_cast<char>(Bcd(address / 75 % 60));
    sector[14] = static_cast<char>(Bcd(address % 75));
    sector[15] = 1;
    out += sector;
}

std::string Msf(int frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / (60 * 75), frames / 75 % 60, frames % 75);
    return text;
}

}  // namespace

DiscTrack DiscTrack::Seconds(double seconds, double leftHz, double rightHz) {
    return Frames(static_cast<int>(std::lround(seconds * kFramesPerSecond)), leftHz, rightHz);
}

DiscTrack DiscTrack::Frames(int frames, double leftHz, double rightHz) {
    DiscTrack track;
    track.frames = frames;
    track.leftHz = leftHz;
    track.rightHz = rightHz;
    return track;
}

DiscTrack DiscTrack::Noise(int frames, uint32_t seed, int silentFrames) {
    return {.frames = frames, .noiseSeed = seed, .silentFrames = silentFrames};
}

DiscTrack DiscTrack::Data(int frames) {
    DiscTrack track;
    track.frames = frames;
    track.data = true;
    return track;
}

std::vector<NamedDisc> NoiseLikeDiscs() {
    return {{"noise", {DiscTrack::Noise(75, 5), DiscTrack::Noise(75, 6)}},
            {"silence, then noise", {DiscTrack::Noise(90, 7, 15), DiscTrack::Noise(60, 8)}},
            {"noise, then a tone", {DiscTrack::Noise(75, 6), DiscTrack::Frames(75, 440, 880)}}};
}

int TrackStartFrame(const std::vector<DiscTrack>& tracks, int number) {
    if (number < 1 || number > static_cast<int>(tracks.size())) throw std::out_of_range("no such track");
    int start = 0;
    for (int i = 0; i < number - 1; ++i) start += tracks[i].frames;
    return start;
}

std::string TrackBytes(const std::vector<DiscTrack>& tracks, int number) {
    const DiscTrack& track = tracks.at(number - 1);
    std::string out;
    out.reserve(static_cast<size_t>(track.frames) * kBytesPerFrame);
    if (track.data) {
        const int start = TrackStartFrame(tracks, number);
        for (int i = 0; i < track.frames; ++i) PutDataSector(out, start + i);
        return out;
    }
    const int silent = std::min(track.silentFrames, track.frames);
    out.assign(static_cast<size_t>(silent) * kBytesPerFrame, '\0');
    const int64_t samples = static_cast<int64_t>(track.frames - silent) * kBytesPerFrame / 4;
    if (track.noiseSeed != 0) {
        // Every 16-bit sample equally likely: each 32-bit draw is one stereo sample frame.
        std::mt19937 noise(track.noiseSeed);
        for (int64_t i = 0; i < samples; ++i) {
            const uint32_t frame = noise();
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<char>(frame >> shift & 0xFF));
        }
        return out;
    }
    for (int64_t i = 0; i < samples; ++i) {
        PutSample(out, track.leftHz, i);
        PutSample(out, track.rightHz, i);
    }
    return out;
}

std::string WriteDiscImage(const std::string& folder, const std::vector<DiscTrack>& tracks,
                           const std::string& name) {
    const std::string binName = name + ".bin";
    std::ofstream bin(folder + "/" + binName, std::ios::binary | std::ios::trunc);
    std::string cue = "FILE \"" + binName + "\" BINARY\n";
    int start = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string bytes = TrackBytes(tracks, static_cast<int>(i) + 1);
        bin.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        char header[48];
        std::snprintf(header, sizeof header, "  TRACK %02zu %s\n", i + 1,
                      tracks[i].data ? "MODE1/2352" : "AUDIO");
        cue += header;
        if (tracks[i].pregapFrames > 0) cue += "    INDEX 00 " + Msf(start - tracks[i].pregapFrames) + "\n";
        cue += "    INDEX 01 " + Msf(start) + "\n";
        start += tracks[i].frames;
    }
    if (!bin) throw std::runtime_error("cannot write " + binName);
    const std::string cuePath = folder + "/" + name + ".cue";
    std::ofstream(cuePath, std::ios::trunc) << cue;
    return cuePath;
}

std::string WriteDiscImageWithText(const std::string& folder, const std::vector<DiscTrack>& tracks,
                                   const DiscText& text, const std::string& name) {
    const std::string cuePath = WriteDiscImage(folder, tracks, name);
    const auto quoted = [](const std::string& value) { return "\"" + value + "\""; };
    std::string cue = "TITLE " + quoted(text.album) + "\nPERFORMER " + quoted(text.artist) + "\n";
    std::istringstream lines(ReadFileBytes(cuePath));
    size_t track = 0;
    for (std::string line; std::getline(lines, line);) {
        cue += line + "\n";
        if (line.rfind("  TRACK ", 0) == 0 && track < text.titles.size())
            cue += "    TITLE " + quoted(text.titles[track++]) + "\n";
    }
    std::ofstream(cuePath, std::ios::trunc) << cue;
    return cuePath;
}

std::string UntitledTrackFile(int number, const std::string& extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d Titel.%s", number, extension.c_str());
    return name;
}

std::string TracksRippedInexactly(const std::string& folder, const std::vector<DiscTrack>& tracks) {
    std::string inexact;
    for (int number = 1; number <= static_cast<int>(tracks.size()); ++number) {
        const std::string ripped = ReadFileBytes(folder + "/" + UntitledTrackFile(number, "wav"));
        if (ripped.size() >= 44 && ripped.compare(44, std::string::npos, TrackBytes(tracks, number)) == 0)
            continue;
        if (!inexact.empty()) inexact += ' ';
        inexact += std::to_string(number);
    }
    return inexact;
}

ScopedCdImages::ScopedCdImages(const std::vector<std::string>& images) {
    std::string value;
    for (const std::string& image : images) value += (value.empty() ? "" : ":") + image;
    FEnvironment.Set("ROVA_CD_IMAGES", value);
}

std::string CdParanoiaTrackPcm(const std::string& cue, int number, const std::string& scratchWav) {
    const auto reference =
        RunCommand({"cd-paranoia", "-q", "-c", "-d", cue, std::to_string(number), "-w", scratchWav});
    if (reference.exitCode != 0) throw std::runtime_error("cd-paranoia failed: " + reference.err);
    return ReadFileBytes(scratchWav).substr(44);
}

}  // namespace rova::test
