#pragma once
// One page of an Ogg file: its header fields, the lacing values of its segments and their bytes,
// read from a file's bytes and written back with the page's checksum.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace rova::tags {

constexpr uint8_t kOggContinuedPacket = 0x01;
constexpr uint8_t kOggFirstPage = 0x02;
constexpr uint8_t kOggLastPage = 0x04;
// The granule position of a page on which no packet ends.
constexpr uint64_t kOggNoGranule = ~uint64_t{0};

struct OggPage {
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> lacing;
    QByteArray body;
    qsizetype size = 0;  // of the whole page in the file it was read from
};

// The page at byte `at` of `file`; nothing when no whole page with a correct checksum stands there.
std::optional<OggPage> ReadOggPage(const QByteArray& file, qsizetype at);
// The page's bytes, its checksum made anew.
QByteArray OggPageBytes(const OggPage& page);

}  // namespace rova::tags
