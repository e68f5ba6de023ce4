#include "cli/EncoderOptions.h"

#include <charconv>

#include "audio/ACS_Opus.h"

namespace rova::cli {

namespace {

bool ParseInRange(const std::string& text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < low ||
        parsed > high)
        return false;
    value = parsed;
    return true;
}

}  // namespace

std::string ParseFlacLevel(const std::string& text, int& level) {
    return ParseInRange(text, 0, 8, level) ? "" : "--flac-level erwartet 0 bis 8";
}

std::string ParseOpusKbps(const std::string& text, int& kbps) {
    return ParseInRange(text, TOpusOut::kMinBitRate / 1000, TOpusOut::kMaxBitRate / 1000, kbps)
               ? ""
               : "--opus-bitrate erwartet 6 bis 510";
}

}  // namespace rova::cli
