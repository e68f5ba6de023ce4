#include "app/MeterLevels.h"

#include <QLocale>
#include <algorithm>

namespace rova {

LevelWord SplitLevel(uint32_t word) {
    const int left = static_cast<int>(word & 0xFFFF);
    const int right = static_cast<int>(word >> 16);
    return {left, right, std::max(left, right)};
}

int AutoLevelStep(int peak) {
    if (peak <= 20) return 1;
    if (peak <= 99) return 0;
    if (peak <= 106) return -1;
    if (peak <= 118) return -2;
    if (peak <= 130) return -3;
    return 0;
}

QString FileSizeDigits(int64_t bytes) {
    // The window speaks German everywhere, whatever the system's locale.
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(static_cast<qlonglong>(bytes));
}

}  // namespace rova
