#pragma once
// The database's reply for one disc: one or more blocks, each the rips of one pressing.
// Block: u8 track count, u32le id1, u32le id2, u32le CDDB id; per track u8 confidence,
// u32le checksum (v1 or v2), u32le checksum of the sector at frame 450.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "verify/AccurateRipIds.h"

namespace rova::verify {

// A reply the database cannot have meant for this disc; the message is meant for the user.
class EAccurateRipReplyError : public Exception {
public:
    using Exception::Exception;
};

struct DbarTrackEntry {
    int confidence = 0;
    uint32_t checksum = 0;
    uint32_t sector450 = 0;
};

struct DbarBlock {
    AccurateRipIds ids;
    std::vector<DbarTrackEntry> tracks;
};

// Raises EAccurateRipReplyError when the reply is empty, ends inside a block, or a block's header
// names another disc than `expected`.
std::vector<DbarBlock> ParseDbarReply(const std::string& reply, const AccurateRipIds& expected);

}  // namespace rova::verify
