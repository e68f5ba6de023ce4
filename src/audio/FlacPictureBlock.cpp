#include "audio/FlacPictureBlock.h"

#include <QByteArray>
#include <cstdint>

namespace rova {

namespace {

void AppendBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

}  // namespace

std::string FlacPictureBlockBody(const CoverImage& image) {
    std::string body;
    body.reserve(32 + image.mimeType.size() + image.bytes.size());
    AppendBigEndian32(body, kFrontCoverPictureType);
    AppendBigEndian32(body, static_cast<uint32_t>(image.mimeType.size()));
    body += image.mimeType;
    AppendBigEndian32(body, 0);  // description
    AppendBigEndian32(body, static_cast<uint32_t>(image.width));
    AppendBigEndian32(body, static_cast<uint32_t>(image.height));
    AppendBigEndian32(body, static_cast<uint32_t>(image.bitsPerPixel));
    AppendBigEndian32(body, 0);  // colours of a palette: none counted
    AppendBigEndian32(body, static_cast<uint32_t>(image.bytes.size()));
    body += image.bytes;
    return body;
}

std::string PictureCommentLine(const CoverImage& image) {
    const std::string body = FlacPictureBlockBody(image);
    return "METADATA_BLOCK_PICTURE=" +
           QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())).toBase64().toStdString();
}

}  // namespace rova
