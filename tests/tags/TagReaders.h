#pragma once
// What outside readers find in the files we tag, and the sound they decode, for the tag tests.
#include <map>
#include <string>

namespace rova::test {

using TagMap = std::map<std::string, std::string>;  // field names in capitals

// The format's own tool: metaflac (FLAC), vorbiscomment (Ogg Vorbis), opusinfo (Opus), ffprobe (MP3).
TagMap ToolTags(const std::string& file);
// mutagen's reading (TXXX frames by their description).
TagMap MutagenTags(const std::string& file);
// What ffmpeg decodes, as raw 16-bit PCM at the file's own rate.
std::string DecodedPcm(const std::string& file);

}  // namespace rova::test
