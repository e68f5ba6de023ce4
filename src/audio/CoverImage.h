#pragma once
// A front cover for the ripped files: the image file's bytes as they came, its type told by the
// bytes themselves (JPEG or PNG), and the size and colour depth its header gives, which the
// picture blocks of FLAC and Ogg name.
#include <memory>
#include <string>

namespace rova {

struct CoverImage {
    std::string bytes;
    std::string mimeType;  // "image/jpeg" or "image/png"
    int width = 0;         // 0 when the header does not tell
    int height = 0;
    int bitsPerPixel = 0;

    // "cover.jpg" or "cover.png".
    std::string FileName() const;
};

// The cover `bytes` make, or null when they are no JPEG or PNG image.
std::shared_ptr<const CoverImage> RecognizeCoverImage(std::string bytes);

}  // namespace rova
