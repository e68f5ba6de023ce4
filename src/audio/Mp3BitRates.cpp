#include "audio/Mp3BitRates.h"

#include <vector>

namespace rova {

namespace {

// Every rate of the encoder but 144 kbit/s, as the encoder's values, lowest first.
const std::vector<TMP3BitRate>& OfferedRates() {
    static const std::vector<TMP3BitRate> offered = [] {
        std::vector<TMP3BitRate> rates;
        for (int value = mybr8; value <= mybr320; ++value)
            if (value != mybr144) rates.push_back(static_cast<TMP3BitRate>(value));
        return rates;
    }();
    return offered;
}

}  // namespace

std::span<const int> OfferedMp3BitRatesKbps() {
    static const std::vector<int> kbps = [] {
        std::vector<int> values;
        for (TMP3BitRate rate : OfferedRates()) values.push_back(MP3BitRateKbps(rate));
        return values;
    }();
    return kbps;
}

std::string OfferedMp3BitRatesText() {
    std::string text;
    for (int kbps : OfferedMp3BitRatesKbps()) {
        if (!text.empty()) text += ' ';
        text += std::to_string(kbps);
    }
    return text;
}

bool OfferedMp3BitRate(int kbps, TMP3BitRate& bitRate) {
    for (TMP3BitRate rate : OfferedRates()) {
        if (MP3BitRateKbps(rate) == kbps) {
            bitRate = rate;
            return true;
        }
    }
    return false;
}

}  // namespace rova
