#pragma once
// Rewrites the comments of a finished Ogg Vorbis or Opus file. Only the comment header packet
// changes: the header pages after the first are laid out anew, as many as before when the packets
// fit (then every audio page stays byte for byte), else more, and the audio pages after them are
// renumbered with their packets untouched. The decoded sound stays the same. The new file takes the
// old one's place in one step.
#include <string>

#include "tags/TagFields.h"

namespace rova::tags {

// Raises Exception with a German text when the file cannot be read, is no single Vorbis or Opus
// stream, or cannot be written; the file is then left as it was.
void WriteOggComments(const std::string& path, const TagFields& fields);

}  // namespace rova::tags
