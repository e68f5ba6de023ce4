#pragma once
// The picture of a cover as FLAC's PICTURE metadata block describes it, and the same block as Ogg
// Vorbis and Opus carry it: base64 in a METADATA_BLOCK_PICTURE comment.
#include <string>

#include "audio/CoverImage.h"

namespace rova {

// Picture type 3 of the block: the front cover.
constexpr int kFrontCoverPictureType = 3;

// The body of a PICTURE block (without the 4-byte block header): type, MIME type, an empty
// description, width, height, colour depth, no palette, then the image's bytes.
std::string FlacPictureBlockBody(const CoverImage& image);

// "METADATA_BLOCK_PICTURE=" and the block body in base64.
std::string PictureCommentLine(const CoverImage& image);

}  // namespace rova
