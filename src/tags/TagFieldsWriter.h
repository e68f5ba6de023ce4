#pragma once
// Text fields written into a finished file of any format that carries them, each format by its own
// means: Vorbis comments in FLAC, Ogg Vorbis and Opus, TXXX frames in MP3.
#include <string>

#include "audio/OutputFormat.h"
#include "tags/TagFields.h"

namespace rova::tags {

// True when the format's files take text fields afterwards (not WAV).
bool CarriesTagFields(OutputFormat format);
// Does nothing for a format without fields. Raises Exception with a German text when the file
// cannot be read or written; it is then left as it was.
void WriteTagFields(OutputFormat format, const std::string& path, const TagFields& fields);

}  // namespace rova::tags
