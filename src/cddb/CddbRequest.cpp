#include "cddb/CddbRequest.h"

namespace rova {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string EncodeCddbValue(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (unsigned char c : value) {
        if (IsUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0F];
        }
    }
    return encoded;
}

std::string CddbCommand(const std::vector<std::string>& words) {
    std::string command;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) command += '+';
        command += EncodeCddbValue(words[i]);
    }
    return command;
}

bool SplitHelloAddress(const std::string& address, std::string& userName, std::string& hostName) {
    const auto at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
    userName = address.substr(0, at);
    hostName = address.substr(at + 1);
    return true;
}

std::string CddbRequestUrl(const std::string& server, const std::string& command, const TCddbHello& hello,
                           int protocolLevel) {
    return server + "/cddb.cgi?cmd=" + command + "&hello=" + EncodeCddbValue(hello.userName) + "+" +
           EncodeCddbValue(hello.hostName) + "+" + EncodeCddbValue(hello.clientName) + "+" +
           EncodeCddbValue(hello.clientVersion) + "&proto=" + std::to_string(protocolLevel);
}

}  // namespace rova
