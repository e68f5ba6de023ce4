#pragma once
// The FLAC and Opus options `rova record` and `rova rip` share.
#include <string>

namespace rova::cli {

// --flac-level 0..8; returns an error text, empty when the value is fine (and then stored).
std::string ParseFlacLevel(const std::string& text, int& level);
// --opus-bitrate 6..510 (kbit/s); returns an error text, empty when the value is fine (and then stored).
std::string ParseOpusKbps(const std::string& text, int& kbps);

}  // namespace rova::cli
