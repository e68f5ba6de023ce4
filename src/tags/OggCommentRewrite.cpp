#include "tags/OggCommentRewrite.h"

#include <algorithm>

#include "platform/FileReplace.h"
#include "tags/OggCommentPacket.h"
#include "tags/OggPage.h"
#include "tags/TagFileAccess.h"

namespace rova::tags {

namespace {

constexpr size_t kMaxSegments = 255;

struct Codec {
    QByteArray idMagic;
    QByteArray commentMagic;
    size_t headerPackets;  // the identification header included
};

const Codec kCodecs[] = {
    {QByteArray("OpusHead"), QByteArray("OpusTags"), 2},
    {QByteArray("\x01vorbis", 7), QByteArray("\x03vorbis", 7), 3},
};

// The header packets after the identification header, and where the audio begins.
struct Headers {
    std::vector<QByteArray> packets;
    std::vector<OggPage> pages;
    qsizetype audioAt = 0;
};

Headers ReadHeaders(const std::string& path, const QByteArray& file, const OggPage& first, size_t packets) {
    Headers headers;
    QByteArray pending;
    qsizetype at = first.size;
    while (headers.packets.size() < packets) {
        std::optional<OggPage> page = ReadOggPage(file, at);
        if (!page || page->serial != first.serial) RefuseTagWrite(path, "die Kopfseiten des Ogg-Stroms sind unvollständig.");
        qsizetype offset = 0;
        for (size_t i = 0; i < page->lacing.size(); ++i) {
            if (headers.packets.size() == packets)
                RefuseTagWrite(path, "die Audiodaten beginnen auf einer Kopfseite.");
            pending.append(page->body.mid(offset, page->lacing[i]));
            offset += page->lacing[i];
            if (page->lacing[i] < 255) headers.packets.push_back(std::exchange(pending, QByteArray()));
        }
        at += page->size;
        headers.pages.push_back(std::move(*page));
    }
    headers.audioAt = at;
    return headers;
}

// The packets as pages of `pageCount` (at least as many as they need), the segments shared out
// evenly, numbered on from `sequence`.
std::vector<OggPage> LayOut(const std::vector<QByteArray>& packets, size_t pageCount, const OggPage& model,
                            uint32_t sequence) {
    struct Segment {
        QByteArray bytes;
        bool endsPacket;
    };
    std::vector<Segment> segments;
    for (const QByteArray& packet : packets) {
        for (qsizetype at = 0;; at += 255) {
            const qsizetype length = std::min<qsizetype>(255, packet.size() - at);
            segments.push_back({packet.mid(at, length), length < 255});
            if (length < 255) break;
        }
    }
    std::vector<OggPage> pages;
    size_t next = 0;
    bool continued = false;
    for (size_t p = 0; p < pageCount; ++p) {
        const size_t count = segments.size() / pageCount + (p < segments.size() % pageCount ? 1 : 0);
        OggPage page;
        page.serial = model.serial;
        page.sequence = sequence++;
        page.flags = continued ? kOggContinuedPacket : 0;
        bool packetEnds = false;
        for (size_t i = 0; i < count; ++i, ++next) {
            page.lacing.push_back(static_cast<uint8_t>(segments[next].bytes.size()));
            page.body.append(segments[next].bytes);
            packetEnds = packetEnds || segments[next].endsPacket;
            continued = !segments[next].endsPacket;
        }
        page.granule = packetEnds ? 0 : kOggNoGranule;
        pages.push_back(std::move(page));
    }
    pages.back().flags |= model.flags & kOggLastPage;
    return pages;
}

size_t SegmentsOf(const std::vector<QByteArray>& packets) {
    size_t count = 0;
    for (const QByteArray& packet : packets) count += static_cast<size_t>(packet.size()) / 255 + 1;
    return count;
}

// The audio pages from `at` on, their numbers moved by `shift`.
QByteArray Renumbered(const std::string& path, const QByteArray& file, qsizetype at, const OggPage& first,
                      int64_t shift) {
    QByteArray rest;
    while (at < file.size()) {
        std::optional<OggPage> page = ReadOggPage(file, at);
        if (!page || page->serial != first.serial)
            RefuseTagWrite(path, "die Datei enthält mehr als einen Ogg-Strom oder beschädigte Seiten.");
        at += page->size;
        page->sequence = static_cast<uint32_t>(page->sequence + shift);
        rest.append(OggPageBytes(*page));
    }
    return rest;
}

}  // namespace

void WriteOggComments(const std::string& path, const TagFields& fields) {
    const QByteArray file = ReadFileToRetag(path);

    const std::optional<OggPage> first = ReadOggPage(file, 0);
    if (!first || !(first->flags & kOggFirstPage) || first->lacing.empty() || first->lacing.back() == 255)
        RefuseTagWrite(path, "keine Ogg-Datei.");
    const auto codec = std::find_if(std::begin(kCodecs), std::end(kCodecs),
                                    [&](const Codec& c) { return first->body.startsWith(c.idMagic); });
    if (codec == std::end(kCodecs)) RefuseTagWrite(path, "weder Ogg Vorbis noch Opus.");

    Headers headers = ReadHeaders(path, file, *first, codec->headerPackets - 1);
    std::optional<OggComments> comments = ParseOggComments(headers.packets.front(), codec->commentMagic);
    if (!comments) RefuseTagWrite(path, "der Kommentarblock ist beschädigt.");
    ReplaceOggComments(*comments, fields);
    headers.packets.front() = OggCommentsPacket(*comments);

    const size_t segments = SegmentsOf(headers.packets);
    const size_t oldPages = headers.pages.size();
    const size_t newPages = std::max((segments + kMaxSegments - 1) / kMaxSegments, std::min(oldPages, segments));
    QByteArray out = file.left(first->size);
    for (const OggPage& page : LayOut(headers.packets, newPages, headers.pages.back(), first->sequence + 1))
        out.append(OggPageBytes(page));
    if (newPages == oldPages)
        out.append(file.mid(headers.audioAt));
    else
        out.append(Renumbered(path, file, headers.audioAt, *first,
                              static_cast<int64_t>(newPages) - static_cast<int64_t>(oldPages)));
    ReplaceFileContents(path, out);
}

}  // namespace rova::tags
