// The level of a captured block as the meters read it, for the formats the capture sources use.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capturedevices/BlockLevel.h"

namespace {

using capturedevices::BlockLevel;

TEST(BlockLevel, PeakOfEachSideScaledTo128) {
    const std::vector<int16_t> stereo{100, -32768, -16384, 8192, 0, -4096};
    EXPECT_EQ(BlockLevel(stereo.data(), stereo.size() * 2, 2, 16), 128u << 16 | 64u);
    const std::vector<int16_t> mono{0, -8192, 4096};
    EXPECT_EQ(BlockLevel(mono.data(), mono.size() * 2, 1, 16), 32u << 16 | 32u);
    // 8-bit samples are unsigned around 128.
    const std::vector<uint8_t> eightBit{128, 0, 192, 128};
    EXPECT_EQ(BlockLevel(eightBit.data(), eightBit.size(), 2, 8), 128u << 16 | 64u);
    EXPECT_EQ(BlockLevel(eightBit.data(), 0, 2, 8), 0u);
}

}  // namespace
