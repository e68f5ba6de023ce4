#pragma once
// The album's cover saved beside the ripped files, as players and file managers look for it.
#include <string>

#include "audio/CoverImage.h"

namespace rova {

// Writes `image` as cover.jpg or cover.png (by its type) into `folder`. A file of that name with
// other bytes is the user's and stays; so does one with the same bytes. Returns what to tell the
// user when the cover is not in the folder afterwards, empty when it is.
std::string SaveCoverBeside(const std::string& folder, const CoverImage& image);

}  // namespace rova
