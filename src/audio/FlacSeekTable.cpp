#include "audio/FlacSeekTable.h"

#include <cstddef>

namespace rova {

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

FlacSeekTable::FlacSeekTable(uint32_t sampleRate) : FSpacing(uint64_t{10} * (sampleRate ? sampleRate : 1)) {
    FPoints.reserve(kPoints);
}

void FlacSeekTable::AddFrame(uint64_t firstSample, uint64_t offset, uint32_t samples) {
    // The first frame at or after each multiple of the spacing.
    const uint64_t wanted = FPoints.empty() ? 0 : (FPoints.back().Sample / FSpacing + 1) * FSpacing;
    if (!FPoints.empty() && firstSample < wanted) return;
    if (FPoints.size() == static_cast<std::size_t>(kPoints)) {
        FSpacing *= 2;
        std::vector<Point> kept;
        for (const Point& point : FPoints)
            if (kept.empty() || point.Sample / FSpacing != kept.back().Sample / FSpacing) kept.push_back(point);
        FPoints = std::move(kept);
        if (firstSample / FSpacing == FPoints.back().Sample / FSpacing) return;
    }
    FPoints.push_back({firstSample, offset, samples});
}

std::vector<uint8_t> FlacSeekTable::Body() const {
    std::vector<uint8_t> body;
    body.reserve(18 * kPoints);
    for (const Point& point : FPoints) {
        PutBigEndian(body, point.Sample, 8);
        PutBigEndian(body, point.Offset, 8);
        PutBigEndian(body, point.Samples, 2);
    }
    for (std::size_t i = FPoints.size(); i < static_cast<std::size_t>(kPoints); ++i) {
        PutBigEndian(body, ~uint64_t{0}, 8);
        PutBigEndian(body, 0, 8);
        PutBigEndian(body, 0, 2);
    }
    return body;
}

}  // namespace rova
