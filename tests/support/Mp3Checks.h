#pragma once
// What other programs read from an MP3 file that we wrote: tags through ffprobe, mutagen and
// mpg123, the whole decode, and the encoder's information frame after the ID3v2 tag.
#include <cstdint>
#include <string>

namespace rova::test {

// Expects `title` and `artist` in full from every reader and the first 30 bytes of the title in
// the ID3v1 tag at the end (single-byte texts only), an ID3v2.3 tag at the start, a complete
// decode by mpg123, and an information frame that counts exactly the bytes of the audio.
void ExpectMp3TagsAndFrameReadEverywhere(const std::string& file, const std::string& title,
                                         const std::string& artist);

// Samples per channel that mpg123 decodes (it trims the encoder's delay by the information frame).
int64_t Mpg123DecodedFrames(const std::string& file);

}  // namespace rova::test
