#pragma once
// What a stage that sees every block of a rip (checksums, loudness, …) costs beside the MP3 sink
// on the same three minutes of audio, both fed in the CD source's one-second blocks, five runs
// each. Prints the ratio of the medians of their CPU times at the end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"

namespace rova::bench {

constexpr int64_t kBesideSeconds = 180;
constexpr int64_t kBesideBytes = kBesideSeconds * TCDIn::kRipBufferBytes;

struct StageBeside {
    std::string name;  // as printed, e.g. "checksums"
    double goal;       // the ratio the stage must stay under
    // Runs the stage once over `pcm` (kBesideBytes); called with one-second blocks' worth.
    std::function<void(const uint8_t* pcm, int64_t bytes)> run;
};

// The benchmark program's main: runs `stage` and the MP3 sink on `pcm` and prints the ratio.
int RunBesideMp3Sink(int argc, char** argv, const StageBeside& stage, const std::vector<uint8_t>& pcm);

}  // namespace rova::bench
