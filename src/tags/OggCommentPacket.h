#pragma once
// The comment header of an Ogg Vorbis or Opus stream: after the codec's magic ("\x03vorbis",
// "OpusTags") the vendor string and the "NAME=value" comments, each with its length before it,
// then whatever the codec puts behind them (Vorbis: the framing bit; Opus: optional binary data),
// which is kept as it is.
#include <QByteArray>
#include <optional>
#include <vector>

#include "tags/TagFields.h"

namespace rova::tags {

struct OggComments {
    QByteArray magic;
    QByteArray vendor;
    std::vector<QByteArray> comments;
    QByteArray trailing;
};

// The packet's parts; nothing when it does not begin with `magic` or its lengths run past its end.
std::optional<OggComments> ParseOggComments(const QByteArray& packet, const QByteArray& magic);
QByteArray OggCommentsPacket(const OggComments& comments);
// Drops the comments named by a field (any case) and appends the fields, in their order, as UTF-8.
void ReplaceOggComments(OggComments& comments, const TagFields& fields);

}  // namespace rova::tags
