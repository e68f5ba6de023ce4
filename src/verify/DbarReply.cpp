#include "verify/DbarReply.h"

namespace rova::verify {

namespace {

constexpr size_t kHeaderBytes = 13;
constexpr size_t kTrackBytes = 9;

uint32_t Le32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

}  // namespace

std::vector<DbarBlock> ParseDbarReply(const std::string& reply, const AccurateRipIds& expected) {
    if (reply.empty()) throw EAccurateRipReplyError("Die Antwort der AccurateRip-Datenbank ist leer.");
    std::vector<DbarBlock> blocks;
    for (size_t at = 0; at < reply.size();) {
        const size_t tracks = uint8_t(reply[at]);
        if (reply.size() - at < kHeaderBytes + tracks * kTrackBytes)
            throw EAccurateRipReplyError("Die Antwort der AccurateRip-Datenbank ist unvollständig (" +
                                         std::to_string(reply.size()) + " Bytes, Block " +
                                         std::to_string(blocks.size() + 1) + " bricht ab).");
        DbarBlock block;
        block.ids = {static_cast<int>(tracks), Le32(reply, at + 1), Le32(reply, at + 5), Le32(reply, at + 9)};
        if (block.ids != expected)
            throw EAccurateRipReplyError("Die Antwort der AccurateRip-Datenbank gehört zu einer anderen CD (" +
                                         DbarFileName(block.ids) + " statt " + DbarFileName(expected) + ").");
        at += kHeaderBytes;
        for (size_t track = 0; track < tracks; ++track, at += kTrackBytes)
            block.tracks.push_back({uint8_t(reply[at]), Le32(reply, at + 1), Le32(reply, at + 5)});
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace rova::verify
