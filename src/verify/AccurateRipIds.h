#pragma once
// The ids that name a disc in the AccurateRip database, and where its entry lies.
#include <cstdint>
#include <string>

#include "verify/DiscToc.h"

namespace rova::verify {

struct AccurateRipIds {
    int audioTracks = 0;
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    uint32_t cddb = 0;

    bool operator==(const AccurateRipIds&) const = default;
};

AccurateRipIds ComputeAccurateRipIds(const DiscToc& toc);
// The CDDB disc id over every track, data tracks included, as `rova toc` prints it.
uint32_t CddbDiscId(const DiscToc& toc);
// "dBAR-012-0013bd5a-00b8d489-c60af50d.bin"
std::string DbarFileName(const AccurateRipIds& ids);
// base/a/d/5/dBAR-….bin: the folders are the last three hex digits of id1, last first.
std::string DbarUrl(const std::string& base, const AccurateRipIds& ids);

}  // namespace rova::verify
