#include "audio/Id3PictureFrame.h"

#include <algorithm>
#include <cstdint>

#include "audio/FlacPictureBlock.h"

namespace rova {

namespace {

constexpr size_t kHeaderBytes = 10;

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

uint32_t SyncSafe(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 7 | (static_cast<uint8_t>(bytes[at + i]) & 0x7F);
    return value;
}

void AppendSize(std::string& out, uint32_t value, bool syncSafe) {
    for (int i = 3; i >= 0; --i)
        out += static_cast<char>(syncSafe ? value >> (7 * i) & 0x7F : value >> (8 * i) & 0xFF);
}

// Frame ID, size (sync-safe from version 4 on), no flags; ISO-8859-1 texts: the MIME type, the
// picture type, an empty description, then the image.
std::string PictureFrame(const CoverImage& image, int version) {
    std::string content;
    content += '\0';
    content += image.mimeType;
    content += '\0';
    content += static_cast<char>(kFrontCoverPictureType);
    content += '\0';
    content += image.bytes;
    std::string frame = "APIC";
    AppendSize(frame, static_cast<uint32_t>(content.size()), version >= 4);
    frame += std::string(2, '\0');
    return frame + content;
}

// Where the frames of `tag` end and its padding begins.
size_t FramesEnd(const std::string& tag, size_t tagEnd, int version) {
    size_t at = kHeaderBytes;
    while (at + kHeaderBytes <= tagEnd && tag[at] != '\0') {
        const uint32_t size = version >= 4 ? SyncSafe(tag, at + 4) : BigEndian32(tag, at + 4);
        if (size > tagEnd - at - kHeaderBytes) break;
        at += kHeaderBytes + size;
    }
    return at;
}

}  // namespace

std::string Id3v2TagWithPicture(const std::string& tag, const CoverImage& image) {
    if (tag.empty()) {
        const std::string frame = PictureFrame(image, 3);
        std::string header("ID3\x03\x00\x00", 6);
        AppendSize(header, static_cast<uint32_t>(frame.size()), true);
        return header + frame;
    }
    // The encoder writes neither unsynchronisation nor an extended header; a tag with them stays as it is.
    const bool readable = tag.size() >= kHeaderBytes && tag.compare(0, 3, "ID3") == 0 && (tag[3] == 3 || tag[3] == 4) &&
                          (tag[5] & 0xC0) == 0;
    if (!readable) return tag;
    const int version = tag[3];
    const size_t tagEnd = std::min<size_t>(tag.size(), kHeaderBytes + SyncSafe(tag, 6));
    const size_t framesEnd = FramesEnd(tag, tagEnd, version);
    const std::string body = tag.substr(kHeaderBytes, framesEnd - kHeaderBytes) + PictureFrame(image, version) +
                             tag.substr(framesEnd, tagEnd - framesEnd);
    std::string header = tag.substr(0, 6);
    AppendSize(header, static_cast<uint32_t>(body.size()), true);
    return header + body;
}

}  // namespace rova
