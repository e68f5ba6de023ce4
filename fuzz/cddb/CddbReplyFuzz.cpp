// Any bytes as a CDDB server's reply: decoded, its code read, its first line taken as a match to
// read, and its keys taken as an entry, as the client does with a real reply.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cddb/CddbReply.h"
#include "cddb/CddbRequest.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = rova::DecodeReplyBody(std::string(reinterpret_cast<const char*>(data), size));
    try {
        rova::ReplyStatusCode(text);
    } catch (const rova::EConvertError&) {
    }

    // What a server sends may never reach the request as anything but encoded values.
    const auto match = rova::ParseMatchLine(rova::TrimReply(text));
    const std::string command = rova::CddbCommand({"cddb", "read", match.category, match.discId, ""});
    if (command.find_first_of(std::string("&#=? \r\n\0", 8)) != std::string::npos) __builtin_trap();

    // The entry's values are pieces of the reply: together never longer than it. No control
    // character in them may reach a terminal, a file name or a tag.
    const rova::TCddbEntry entry(text);
    std::vector<std::string> values{entry.Album(), entry.Artist(), entry.Year()};
    for (const auto& title : entry.TrackTitles()) values.push_back(title);
    size_t total = 0;
    for (const auto& value : values) {
        total += value.size();
        for (char c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    }
    if (total > 3 * text.size()) __builtin_trap();
    return 0;
}
