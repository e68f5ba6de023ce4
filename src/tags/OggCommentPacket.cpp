/*
 * Splits an Ogg comment packet into magic, vendor, comments and trailing bytes, swaps comments in
 * that form, and joins the parts again. A packet that ParseOggComments accepts comes out of
 * OggCommentsPacket with the same bytes if nothing was replaced.
 */
#include "tags/OggCommentPacket.h"

#include <algorithm>
#include <cstdint>

namespace rova::tags {

namespace {

// A length field; nothing when it or the bytes it counts run past the packet's end.
std::optional<QByteArray> TakeCounted(const QByteArray& packet, qsizetype& at) {
    if (packet.size() - at < 4) return std::nullopt;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(packet[at + i]);
    at += 4;
    // Compared as 64-bit numbers, so a length up to 0xFFFFFFFF cannot turn negative and pass.
    if (static_cast<uint64_t>(packet.size() - at) < length) return std::nullopt;
    QByteArray bytes = packet.mid(at, static_cast<qsizetype>(length));
    at += static_cast<qsizetype>(length);
    return bytes;
}

// Lowest byte first: 300 becomes 2C 01 00 00.
void AppendLength(QByteArray& packet, qsizetype length) {
    for (int i = 0; i < 4; ++i) packet.append(static_cast<char>((static_cast<uint64_t>(length) >> (8 * i)) & 0xFF));
}

void AppendCounted(QByteArray& packet, const QByteArray& bytes) {
    AppendLength(packet, bytes.size());
    packet.append(bytes);
}

// A comment without "=" counts as all name.
std::string NameOf(const QByteArray& comment) {
    const qsizetype equals = comment.indexOf('=');
    return comment.left(equals < 0 ? comment.size() : equals).toStdString();
}

}  // namespace

std::optional<OggComments> ParseOggComments(const QByteArray& packet, const QByteArray& magic) {
    if (!packet.startsWith(magic)) return std::nullopt;
    OggComments parsed;
    parsed.magic = magic;
    qsizetype at = magic.size();
    std::optional<QByteArray> vendor = TakeCounted(packet, at);
    if (!vendor || packet.size() - at < 4) return std::nullopt;
    parsed.vendor = *vendor;
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<uint8_t>(packet[at + i]);
    at += 4;
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<QByteArray> comment = TakeCounted(packet, at);
        // A count larger than the packet holds ends here, at the first comment that does not fit.
        if (!comment) return std::nullopt;
        parsed.comments.push_back(*comment);
    }
    // Kept unread, so that writing puts it back behind the comments.
    parsed.trailing = packet.mid(at);
    return parsed;
}

QByteArray OggCommentsPacket(const OggComments& comments) {
    QByteArray packet = comments.magic;
    AppendCounted(packet, comments.vendor);
    AppendLength(packet, static_cast<qsizetype>(comments.comments.size()));
    for (const QByteArray& comment : comments.comments) AppendCounted(packet, comment);
    packet.append(comments.trailing);
    return packet;
}

void ReplaceOggComments(OggComments& comments, const TagFields& fields) {
    // All old matches go before anything is appended, so fields that share a name all stay, in
    // their order.
    std::erase_if(comments.comments, [&](const QByteArray& comment) { return NamesField(fields, NameOf(comment)); });
    for (const TagField& field : fields)
        comments.comments.push_back(QByteArray::fromStdString(field.first + "=" + field.second));
}

}  // namespace rova::tags
