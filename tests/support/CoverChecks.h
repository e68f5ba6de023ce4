#pragma once
// Cover pictures for the tests: images made by ffmpeg, and what ffprobe and mutagen find in a file.
#include <string>

namespace rova::test {

// A JPEG or PNG (by the name's ending) of `width` x `height` noise made by ffmpeg; its bytes.
std::string MakeNoiseImage(const std::string& path, int width, int height);

// What mutagen finds: one line per picture, "type=N mime=M size=WxH bytes=SHA1" (tests/support/
// front_cover.py); size 0x0 for ID3's APIC frame, which does not tell it.
std::string MutagenPictures(const std::string& file);
// The line MutagenPictures gives for a front cover of `bytes`.
std::string MutagenFrontCoverLine(const std::string& mime, int width, int height, const std::string& bytes);

// ffprobe's attached-picture streams: "codec,width,height" per line.
std::string ProbedAttachedPictures(const std::string& file);

}  // namespace rova::test
