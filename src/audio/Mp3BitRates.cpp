#include "audio/Mp3BitRates.h"

#include <algorithm>

namespace rova {

namespace {
constexpr int kOfferedKbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
}  // namespace

std::span<const int> OfferedMp3BitRatesKbps() {
    return kOfferedKbps;
}

std::string OfferedMp3BitRatesText() {
    std::string text;
    for (int kbps : kOfferedKbps) {
        if (!text.empty()) text += ' ';
        text += std::to_string(kbps);
    }
    return text;
}

bool OfferedMp3BitRate(int kbps, TMP3BitRate& bitRate) {
    if (std::ranges::find(kOfferedKbps, kbps) == std::end(kOfferedKbps)) return false;
    for (int value = mybr8; value <= mybr320; ++value) {
        if (MP3BitRateKbps(static_cast<TMP3BitRate>(value)) == kbps) {
            bitRate = static_cast<TMP3BitRate>(value);
            return true;
        }
    }
    return false;
}

}  // namespace rova
