#pragma once
// The seek table of a FLAC file whose length is not known at its start (a recording runs until it
// is stopped): a fixed number of points reserved in the header, filled from the frames as they are
// written. Points start ten seconds apart; when they would run out, every second one goes and the
// spacing doubles, so that a file of any length has points spread over all of it.
#include <cstdint>
#include <vector>

namespace rova {

class FlacSeekTable {
public:
    // Points the header reserves; 18 bytes each.
    static constexpr int kPoints = 128;

    explicit FlacSeekTable(uint32_t sampleRate);

    // A frame of `samples` samples, starting at sample `firstSample`, whose header is `offset`
    // bytes after the first frame's.
    void AddFrame(uint64_t firstSample, uint64_t offset, uint32_t samples);
    // The SEEKTABLE block's body: the points in order, then placeholders up to kPoints.
    std::vector<uint8_t> Body() const;

private:
    struct Point {
        uint64_t Sample;
        uint64_t Offset;
        uint32_t Samples;
    };
    uint64_t FSpacing;
    std::vector<Point> FPoints;
};

}  // namespace rova
