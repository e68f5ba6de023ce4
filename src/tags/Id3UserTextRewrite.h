#pragma once
// Rewrites the user text frames (TXXX) of a finished MP3 file's ID3v2 tag at its start: a frame
// whose description names a field (any case) is replaced, every other frame kept as it is; a file
// without such a tag gets one (ID3v2.3). The MPEG frames behind the tag are not touched; the new
// file takes the old one's place in one step.
#include <string>

#include "tags/TagFields.h"

namespace rova::tags {

// Raises Exception with a German text when the file cannot be read or written, or its tag has a
// form this does not rewrite (ID3v2.2, unsynchronised as a whole, extended header, footer).
void WriteId3UserTexts(const std::string& path, const TagFields& fields);

}  // namespace rova::tags
