#pragma once
// The arithmetic of the level display: the level word's two sides, the automatic input level's
// step, and the file size in German digit groups.
#include <QString>
#include <cstdint>

namespace rova {

struct LevelWord {
    int left;
    int right;
    int peak;  // the larger side
};

// Left in the low 16 bits, right in the high 16 bits.
LevelWord SplitLevel(uint32_t word);

// How the input level moves for a peak: +1 up to 20, none in 21 … 99, −1 to 106, −2 to 118,
// −3 to 130, none above.
int AutoLevelStep(int peak);

// "1.200.000" for 1200000.
QString FileSizeDigits(int64_t bytes);

}  // namespace rova
