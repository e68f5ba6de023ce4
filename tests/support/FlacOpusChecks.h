#pragma once
// What the reference tools say about a FLAC or Opus file we wrote: flac and metaflac, opusinfo and
// opusdec. A tool that fails fails the test.
#include <string>

namespace rova::test {

// flac's own check (clean, silent), and the samples it decodes as raw 16-bit little-endian PCM.
std::string FlacDecoded(const std::string& file);
// metaflac's output for one option, e.g. "--show-md5sum" or "--export-tags-to=-".
std::string Metaflac(const std::string& file, const std::string& option);
// Samples per channel opusdec gives at 48 kHz, after pre-skip and the end trim.
size_t OpusDecodedFrames(const std::string& file, int channels);
// opusinfo finds the stream sound, without warnings.
void ExpectValidOpus(const std::string& file);

}  // namespace rova::test
