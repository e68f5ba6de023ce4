#include "cli/OffsetProbeReader.h"

#include <algorithm>

#include "audio/CdRangeRead.h"

namespace rova::cli {

using namespace verify;

namespace {

// The bytes of the tracks toc.tracks[first..last] in one read.
std::string ReadTracks(TCDIn& cd, const DiscToc& toc, size_t first, size_t last) {
    std::string bytes;
    ReadCdTracks(cd, toc.tracks[first].number, toc.tracks[last].number,
                 [&bytes](const char* pcm, int got) { bytes.append(pcm, static_cast<size_t>(got)); });
    return bytes;
}

}  // namespace

OffsetProbe ReadOffsetProbe(TCDIn& cd, const DiscToc& toc, size_t index, size_t audioOrdinal) {
    const bool before = index > 0 && toc.tracks[index - 1].audio;
    // The source reads whole tracks up to the next one's start: an enhanced CD's last audio track
    // would take it into the gap before the data track, so there the margin stays zeros.
    const auto readableAudio = [&](size_t i) {
        return i < toc.tracks.size() && toc.tracks[i].audio && (i + 1 >= toc.tracks.size() || toc.tracks[i + 1].audio);
    };
    const bool after = readableAudio(index + 1);
    const size_t first = before ? index - 1 : index;
    const std::string read = ReadTracks(cd, toc, first, after ? index + 1 : index);

    OffsetProbe probe;
    probe.position = toc.PositionOf(audioOrdinal);
    probe.trackSamples = toc.SamplesOf(index);
    // Sample positions relative to the start of what was read.
    const int64_t readSamples = int64_t(read.size()) / kBytesPerSample;
    const int64_t from = int64_t(toc.tracks[index].start - toc.tracks[first].start) * kSamplesPerSector - kMaxReadOffset;
    const int64_t to = from + probe.trackSamples + 2 * kMaxReadOffset;
    probe.pcm.assign(size_t(to - from) * kBytesPerSample, '\0');
    const int64_t copyFrom = std::clamp<int64_t>(from, 0, readSamples);
    const int64_t copyTo = std::clamp<int64_t>(to, copyFrom, readSamples);
    std::copy(read.begin() + copyFrom * kBytesPerSample, read.begin() + copyTo * kBytesPerSample,
              probe.pcm.begin() + (copyFrom - from) * kBytesPerSample);
    return probe;
}

}  // namespace rova::cli
