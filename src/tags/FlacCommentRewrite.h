#pragma once
// Rewrites the Vorbis comments of a finished FLAC file through libFLAC's metadata editing: in place
// when the block still fits beside the padding, else libFLAC writes the file anew and renames it
// over the old one. The audio frames are not touched.
#include <string>

#include "tags/TagFields.h"

namespace rova::tags {

// Raises Exception with a German text when the file cannot be read or written.
void WriteFlacComments(const std::string& path, const TagFields& fields);

}  // namespace rova::tags
