#include "verify/AccurateRipIds.h"

#include <cstdio>

namespace rova::verify {

namespace {

int DigitSum(int value) {
    int sum = 0;
    for (; value > 0; value /= 10) sum += value % 10;
    return sum;
}

}  // namespace

uint32_t CddbDiscId(const DiscToc& toc) {
    int digits = 0;
    for (const auto& track : toc.tracks) digits += DigitSum((track.start + kLeadInSectors) / kSectorsPerSecond);
    const int first = toc.tracks.empty() ? 0 : toc.tracks.front().start;
    const int seconds = (toc.leadout + kLeadInSectors) / kSectorsPerSecond - (first + kLeadInSectors) / kSectorsPerSecond;
    return uint32_t(digits % 255) << 24 | uint32_t(seconds) << 8 | uint32_t(toc.tracks.size());
}

AccurateRipIds ComputeAccurateRipIds(const DiscToc& toc) {
    AccurateRipIds ids;
    for (const auto& track : toc.AudioTracks()) {
        ++ids.audioTracks;
        ids.id1 += static_cast<uint32_t>(track.start);
        ids.id2 += static_cast<uint32_t>(track.start > 0 ? track.start : 1) * static_cast<uint32_t>(ids.audioTracks);
    }
    ids.id1 += static_cast<uint32_t>(toc.leadout);
    ids.id2 += static_cast<uint32_t>(toc.leadout) * static_cast<uint32_t>(ids.audioTracks + 1);
    ids.cddb = CddbDiscId(toc);
    return ids;
}

std::string DbarFileName(const AccurateRipIds& ids) {
    char name[64];
    std::snprintf(name, sizeof name, "dBAR-%03d-%08x-%08x-%08x.bin", ids.audioTracks, ids.id1, ids.id2, ids.cddb);
    return name;
}

std::string DbarUrl(const std::string& base, const AccurateRipIds& ids) {
    char folders[8];
    std::snprintf(folders, sizeof folders, "%x/%x/%x/", ids.id1 & 0xF, ids.id1 >> 4 & 0xF, ids.id1 >> 8 & 0xF);
    return base + "/" + folders + DbarFileName(ids);
}

}  // namespace rova::verify
