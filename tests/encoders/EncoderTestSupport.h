#pragma once
// Running an encoder sink to its end, and reading what it wrote back with outside tools.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova::test {

struct SinkRunResult {
    int Done = 0;
    int Failures = 0;
    std::string FailureMessage;
};

// Runs the sink and pumps events until it is idle again (or 60 s pass).
SinkRunResult RunSinkToEnd(TACSOutput& sink);

// ffprobe's view of a file's first audio stream and format.
struct ProbedAudio {
    std::string Codec;
    int Channels = 0;
    int SampleRate = 0;
    int64_t BitRate = 0;
    double Duration = 0;
    std::map<std::string, std::string> Tags;  // format tags, keys in lower case
};
ProbedAudio Probe(const std::string& path);

// Interleaved 16-bit samples as a decoder delivers them (mpg123 for MP3, ffmpeg otherwise).
std::vector<int16_t> DecodeMp3(const std::string& path);
std::vector<int16_t> DecodeWithFfmpeg(const std::string& path, int channels);

// "KEY=value" lines a command prints, e.g. mutagen-inspect.
std::map<std::string, std::string> KeyValueLines(const std::string& text);

}  // namespace rova::test
