#pragma once
// Reading what a CDDB gateway sends back: the body's text, its status code, the match lines of a
// query and the keys of an xmcd entry. Pure functions of the bytes; no transport involved.
#include <string>
#include <utility>
#include <vector>

namespace rova {

// The body as UTF-8 text, ending early at a NUL byte. Replies to protocol level 6 are UTF-8, those to
// level 5 and below Latin-1, but servers mix them up (old entries, old gateways): bytes that form
// valid UTF-8 are taken as such at any level, anything else as Latin-1.
std::string DecodeReplyBody(const std::string& body);

// The number in the first three characters. Raises EConvertError naming those characters when
// they are not three digits.
int ReplyStatusCode(const std::string& reply);

// Removes leading and trailing blanks and control characters.
std::string TrimReply(const std::string& text);

// Every control character (C0 and DEL) replaced by a blank: no server text may steer a terminal
// or reach a file name or a tag.
std::string ReplaceControlChars(std::string text);

// An entry value as the xmcd format defines it: the escapes \n, \t and \\ decoded, then every
// control character replaced by a blank (titles are single lines).
std::string DecodeEntryValue(const std::string& value);

// Lines ended by CR LF, CR or LF; a last line without an ending counts, a final ending adds none.
std::vector<std::string> SplitReplyLines(const std::string& text);

// Category and disc id of one match line ("rock 7a0b5c09 Artist / Album"); a whole "200" or
// "210" status line may be passed.
struct TCddbMatch {
    std::string category;
    std::string discId;
};
TCddbMatch ParseMatchLine(const std::string& entry);

// The keys of an xmcd entry (the body of a cddb read). Keys are compared without regard to case;
// comments, the status line and the final "." never match. A key repeated on the very next line
// continues the value, as xmcd splits long titles that way. Values come decoded (DecodeEntryValue).
class TCddbEntry {
public:
    TCddbEntry() = default;
    explicit TCddbEntry(const std::string& text) : FLines(SplitReplyLines(text)) {}

    const std::vector<std::string>& Lines() const { return FLines; }
    // The last DTITLE is "artist / album": split at its first " / ", or when it has none at its
    // first "/"; a title without "/" is the album alone.
    std::string Album() const;
    std::string Artist() const;
    // The last DYEAR.
    std::string Year() const;
    // Untrimmed, title n at index n of its TTITLEn lines (all lines of one number joined, in line
    // order); a number without lines gives an empty title. Numbers beyond a CD's 99 tracks and
    // lines without a number are left out.
    std::vector<std::string> TrackTitles() const;

private:
    std::string LastTitle() const;
    // Artist and album of the last DTITLE.
    std::pair<std::string, std::string> SplitTitle() const;
    std::vector<std::string> FLines;
};

}  // namespace rova
