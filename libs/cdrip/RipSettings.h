#pragma once
// The two keys libcdrip takes from its settings file (section "CD-ROM").
#include <string>

namespace cdrip {

struct RipSettings {
    int activeDrive = 0;
    int transportLayer = 1;
};

// Missing file, section or keys leave the defaults.
RipSettings ReadRipSettings(const std::string& path);

}  // namespace cdrip
