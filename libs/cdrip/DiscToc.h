#pragma once
// Table of contents and media state of one drive or disc image, through libcdio.
#include <optional>
#include <string>
#include <vector>

#include "CdRip.h"

namespace cdrip {

// Entries for tracks 1 … n and then the lead-out; nothing when no disc can be read or the disc
// holds no track or more than 99.
std::optional<std::vector<CR_TOCENTRY>> ReadDiscToc(const std::string& device);
// Start sector of the lead-out of the disc in the drive; nothing when there is no readable disc.
std::optional<uint32_t> DiscLeadOut(const std::string& device);
bool AudioPlaying(const std::string& device);

}  // namespace cdrip
