// Duration limits of many hours: the byte counts pass 2^31 and 2^32 and must neither wrap nor be
// clamped, or a long recording never stops (or stops hours early).
#include <gtest/gtest.h>

#include <vector>

#include "audio/CaptureLimit.h"

namespace rova {
namespace {

TEST(CaptureLimit, BytesForLongDurations) {
    struct Case {
        int64_t seconds;
        int rate, channels, bits;
        int64_t bytes;
    };
    for (const auto& c : std::vector<Case>{{10, 44100, 2, 16, 1764000},
                                           {13000, 44100, 2, 16, 2293200000},  // past 2^31
                                           {13000, 48000, 2, 16, 2496000000},
                                           {24400, 44100, 2, 16, 4304160000},   // past 2^32
                                           {86399, 48000, 2, 16, 16588608000},  // 23:59:59
                                           {86399, 8000, 1, 8, 691192000},
                                           {-1, 44100, 2, 16, -176400}}) {
        EXPECT_EQ(CaptureBytesForSeconds(c.seconds, c.rate, c.channels, c.bits), c.bytes) << c.seconds;
    }
}

TEST(CaptureLimit, ReachedOnlyAtTheLimitPastTwoToThe32) {
    const int64_t limit = CaptureBytesForSeconds(86399, 48000, 2, 16);
    const int64_t twoTo32 = int64_t{1} << 32;
    EXPECT_FALSE(CaptureLimitReached(twoTo32 - 16384, limit));
    EXPECT_FALSE(CaptureLimitReached(twoTo32 + 16384, limit));  // where a 32-bit count wrapped to 16384
    EXPECT_FALSE(CaptureLimitReached(limit - 1, limit));
    EXPECT_TRUE(CaptureLimitReached(limit, limit));
    EXPECT_TRUE(CaptureLimitReached(limit + 16383, limit));
    EXPECT_FALSE(CaptureLimitReached(4 * twoTo32, -176400));  // no limit
    EXPECT_TRUE(CaptureLimitReached(0, 0));
}

}  // namespace
}  // namespace rova
