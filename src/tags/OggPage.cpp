#include "tags/OggPage.h"

#include <array>

namespace rova::tags {

namespace {

constexpr qsizetype kHeaderSize = 27;
constexpr qsizetype kChecksumAt = 22;

// CRC-32 with the polynomial 0x04C11DB7, not reflected, starting from 0, as Ogg pages carry it.
uint32_t OggChecksum(const QByteArray& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (char c : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<uint8_t>(c)) & 0xFF];
    return crc;
}

uint64_t LittleEndian(const QByteArray& bytes, qsizetype at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void AppendLittleEndian(QByteArray& bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<OggPage> ReadOggPage(const QByteArray& file, qsizetype at) {
    if (at < 0 || file.size() - at < kHeaderSize || file.mid(at, 4) != "OggS" || file[at + 4] != 0)
        return std::nullopt;
    OggPage page;
    page.flags = static_cast<uint8_t>(file[at + 5]);
    page.granule = LittleEndian(file, at + 6, 8);
    page.serial = static_cast<uint32_t>(LittleEndian(file, at + 14, 4));
    page.sequence = static_cast<uint32_t>(LittleEndian(file, at + 18, 4));
    const auto segments = static_cast<uint8_t>(file[at + 26]);
    if (file.size() - at < kHeaderSize + segments) return std::nullopt;
    qsizetype bodySize = 0;
    for (int i = 0; i < segments; ++i) {
        page.lacing.push_back(static_cast<uint8_t>(file[at + kHeaderSize + i]));
        bodySize += page.lacing.back();
    }
    page.size = kHeaderSize + segments + bodySize;
    if (file.size() - at < page.size) return std::nullopt;
    page.body = file.mid(at + kHeaderSize + segments, bodySize);
    if (OggPageBytes(page) != file.mid(at, page.size)) return std::nullopt;
    return page;
}

QByteArray OggPageBytes(const OggPage& page) {
    QByteArray bytes("OggS");
    bytes.append('\0');
    bytes.append(static_cast<char>(page.flags));
    AppendLittleEndian(bytes, page.granule, 8);
    AppendLittleEndian(bytes, page.serial, 4);
    AppendLittleEndian(bytes, page.sequence, 4);
    AppendLittleEndian(bytes, 0, 4);
    bytes.append(static_cast<char>(page.lacing.size()));
    for (uint8_t value : page.lacing) bytes.append(static_cast<char>(value));
    bytes.append(page.body);
    const uint32_t crc = OggChecksum(bytes);
    for (int i = 0; i < 4; ++i) bytes[kChecksumAt + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace rova::tags
