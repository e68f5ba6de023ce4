#pragma once
// Building the query string that a CDDB HTTP gateway ("cddb.cgi") expects.
#include <string>
#include <vector>

namespace rova {

// One value for the gateway's query string: letters, digits and "-._~" stay as they are, a blank
// becomes "+", every other byte is percent-encoded, so no value can add a parameter or end the line.
std::string EncodeCddbValue(const std::string& value);

// The command words encoded and joined by "+" (the gateway turns "+" back into a blank).
std::string CddbCommand(const std::vector<std::string>& words);

struct TCddbHello {
    std::string userName;
    std::string hostName;
    std::string clientName;
    std::string clientVersion;
};

// User and host of an e-mail address (split at its last "@"), as a hello carries them. False, and
// nothing changed, when either part would be empty.
bool SplitHelloAddress(const std::string& address, std::string& userName, std::string& hostName);

// The protocol level asked for first: level 6 replies come in UTF-8.
constexpr int kCddbNewestLevel = 6;

// server + "/cddb.cgi?cmd=" + command + "&hello=" + the encoded hello fields + "&proto=" + level.
// `command` is taken as built by CddbCommand.
std::string CddbRequestUrl(const std::string& server, const std::string& command, const TCddbHello& hello,
                           int protocolLevel);

}  // namespace rova
