#pragma once
// The cover as an APIC frame ("attached picture", front cover) in the ID3v2 tag at the start of
// an MP3 file.
#include <string>

#include "audio/CoverImage.h"

namespace rova {

// `tag` (a whole ID3v2.3 or 2.4 tag as the MP3 encoder made it, or empty for none) with an APIC
// frame of `image` after its frames and before its padding; its size field grows to match. A
// tag this cannot read (unsynchronised, with an extended header) is returned as it is.
std::string Id3v2TagWithPicture(const std::string& tag, const CoverImage& image);

}  // namespace rova
