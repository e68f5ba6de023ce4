/*
 * Rebuilds an MP3 file in memory with new user text frames in its ID3v2 tag, then hands the result
 * to ReplaceFileContents. ReadTag walks the old tag and collects the frames that stay;
 * WriteId3UserTexts appends one frame per field, adds padding and copies what followed the tag.
 * The old tag's version is carried along, because it decides how frame sizes and text are encoded.
 */
#include "tags/Id3UserTextRewrite.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>

#include "platform/FileReplace.h"
#include "tags/TagFileAccess.h"

namespace rova::tags {

namespace {

constexpr qsizetype kHeaderSize = 10;
constexpr uint8_t kUnsynchronised = 0x80, kExtendedHeader = 0x40, kFooter = 0x10;

// With 7 bits a byte, 00 00 02 01 reads as 2 * 128 + 1 = 257; with 8 bits it is 513. The caller
// makes sure that four bytes exist at `at`.
uint32_t BigEndian(const QByteArray& bytes, qsizetype at, int bitsPerByte) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << bitsPerByte) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void AppendBigEndian(QByteArray& bytes, uint32_t value, int bitsPerByte) {
    const uint32_t mask = (1u << bitsPerByte) - 1;
    for (int i = 3; i >= 0; --i) bytes.append(static_cast<char>((value >> (bitsPerByte * i)) & mask));
}

// ID3v2.4 writes sizes as 7 bits a byte, ID3v2.3 frame sizes as 8.
int FrameSizeBits(int version) {
    return version == 4 ? 7 : 8;
}

// The description of a TXXX frame's content, in whatever encoding it names.
std::string UserTextDescription(const QByteArray& content) {
    if (content.isEmpty()) return {};
    const char encoding = content[0];
    const QByteArray text = content.mid(1);
    if (encoding == 1 || encoding == 2) {
        QByteArray utf16;
        // Only a zero pair at an even offset ends the description, since ASCII letters in UTF-16
        // contain single zero bytes.
        for (qsizetype at = 0; at + 1 < text.size() && (text[at] || text[at + 1]); at += 2)
            utf16.append(text.mid(at, 2));
        const auto order = encoding == 2 ? QStringConverter::Utf16BE : QStringConverter::Utf16;
        return QStringDecoder(order).decode(utf16).operator QString().toStdString();
    }
    return text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0')).toStdString();
}

// The size counts the content without the 10-byte header: "A" and "B" give encoding, A, zero, B,
// so 4, in a frame of 14 bytes.
QByteArray UserTextFrame(const TagField& field, int version) {
    // UTF-8 only from ID3v2.4 on; our fields are ASCII, which ISO-8859-1 holds alike.
    QByteArray content(1, version == 4 ? '\x03' : '\x00');
    content.append(QByteArray::fromStdString(field.first));
    content.append('\0');
    content.append(QByteArray::fromStdString(field.second));
    QByteArray frame("TXXX");
    AppendBigEndian(frame, static_cast<uint32_t>(content.size()), FrameSizeBits(version));
    frame.append(2, '\0');
    return frame + content;
}

struct Tag {
    int version = 3;
    uint8_t flags = 0;
    QByteArray frames;       // every frame that stays, as it was
    qsizetype totalSize = 0;  // header included; 0 when the file has no tag
};

// The file's tag without the TXXX frames the fields replace.
Tag ReadTag(const std::string& path, const QByteArray& file, const TagFields& fields) {
    Tag tag;
    if (file.size() < kHeaderSize || !file.startsWith("ID3")) return tag;
    tag.version = static_cast<uint8_t>(file[3]);
    tag.flags = static_cast<uint8_t>(file[5]);
    if (tag.version < 3 || tag.version > 4 || (tag.flags & (kUnsynchronised | kExtendedHeader | kFooter)))
        RefuseTagWrite(path, "die Form seines ID3v2-Tags wird nicht unterstützt.");
    // The stored size leaves out the header and uses 7 bits a byte in both versions, whatever
    // FrameSizeBits says for frames.
    tag.totalSize = kHeaderSize + BigEndian(file, 6, 7);
    if (tag.totalSize > file.size()) RefuseTagWrite(path, "sein ID3v2-Tag ist länger als die Datei.");
    qsizetype at = kHeaderSize;
    // A zero byte where a frame's name would start marks the padding.
    while (at + kHeaderSize <= tag.totalSize && file[at] != '\0') {
        const qsizetype size = BigEndian(file, at + 4, FrameSizeBits(tag.version));
        if (at + kHeaderSize + size > tag.totalSize) RefuseTagWrite(path, "sein ID3v2-Tag ist beschädigt.");
        const QByteArray frame = file.mid(at, kHeaderSize + size);
        at += frame.size();
        if (frame.startsWith("TXXX") && NamesField(fields, UserTextDescription(frame.mid(kHeaderSize))))
            continue;
        tag.frames.append(frame);
    }
    return tag;
}

}  // namespace

void WriteId3UserTexts(const std::string& path, const TagFields& fields) {
    const QByteArray file = ReadFileToRetag(path);

    const Tag old = ReadTag(path, file, fields);
    QByteArray frames = old.frames;
    for (const TagField& field : fields) frames.append(UserTextFrame(field, old.version));
    // The padding the old tag had left, as far as it still reaches.
    const qsizetype padding = std::max<qsizetype>(0, old.totalSize - kHeaderSize - frames.size());
    QByteArray out("ID3");
    out.append(static_cast<char>(old.version));
    out.append('\0');
    out.append(static_cast<char>(old.flags));
    AppendBigEndian(out, static_cast<uint32_t>(frames.size() + padding), 7);
    out.append(frames);
    out.append(padding, '\0');
    // totalSize is 0 without a tag, so the whole file follows.
    out.append(file.mid(old.totalSize));
    ReplaceFileContents(path, out);
}

}  // namespace rova::tags
