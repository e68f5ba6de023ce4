#include "audio/CoverImage.h"

#include <cstdint>

namespace rova {

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

bool StartsWith(const std::string& bytes, const std::string& magic) { return bytes.compare(0, magic.size(), magic) == 0; }

// IHDR follows the signature: width, height, bit depth, colour type.
void ReadPngHeader(CoverImage& image) {
    const std::string& b = image.bytes;
    if (b.size() < 26 || b.compare(12, 4, "IHDR") != 0) return;
    image.width = static_cast<int>(BigEndian(b, 16, 4));
    image.height = static_cast<int>(BigEndian(b, 20, 4));
    const int depth = static_cast<uint8_t>(b[24]);
    int channels = 1;
    switch (static_cast<uint8_t>(b[25])) {
        case 2: channels = 3; break;  // RGB
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: break;               // grey, palette
    }
    image.bitsPerPixel = depth * channels;
}

// The first start-of-frame marker (SOF0 … SOF15 without DHT, JPG and DAC) holds precision,
// height, width and the number of components.
void ReadJpegHeader(CoverImage& image) {
    const std::string& b = image.bytes;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return;
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return;  // end of image, start of scan
        const size_t length = BigEndian(b, at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 10 <= b.size()) {
            image.height = static_cast<int>(BigEndian(b, at + 5, 2));
            image.width = static_cast<int>(BigEndian(b, at + 7, 2));
            image.bitsPerPixel = static_cast<uint8_t>(b[at + 4]) * static_cast<uint8_t>(b[at + 9]);
            return;
        }
        if (length < 2) return;
        at += 2 + length;
    }
}

}  // namespace

std::string CoverImage::FileName() const { return mimeType == "image/png" ? "cover.png" : "cover.jpg"; }

std::shared_ptr<const CoverImage> RecognizeCoverImage(std::string bytes) {
    auto image = std::make_shared<CoverImage>();
    image->bytes = std::move(bytes);
    if (StartsWith(image->bytes, "\xFF\xD8\xFF")) {
        image->mimeType = "image/jpeg";
        ReadJpegHeader(*image);
    } else if (StartsWith(image->bytes, std::string("\x89PNG\r\n\x1A\n", 8))) {
        image->mimeType = "image/png";
        ReadPngHeader(*image);
    } else {
        return nullptr;
    }
    return image;
}

}  // namespace rova
