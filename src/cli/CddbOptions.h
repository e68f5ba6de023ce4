#pragma once
// How `rova cddb` and `rova rip --cddb` reach a CDDB server: the connection options they share,
// the client set up from them as the window does, and the printed form of an entry.
#include <ostream>
#include <string>
#include <vector>

#include "cddb/CDDBConnect.h"

namespace rova::cli {

struct CddbOptions {
    std::string server = "http://gnudb.gnudb.org/~cddb";
    std::string proxyHost;  // empty: no proxy
    int proxyPort = 8080;
    std::string proxyUser;
    std::string helloUser = DefaultHelloUserName();
    std::string helloHost = DefaultHelloHostName();
};

extern const char* const kCddbOptionsUsage;

// Takes --server, --proxy, --proxy-user and --hello (with "=value" or the next word) out of `args`
// into `options`; returns an error text, empty when all is well.
std::string ExtractCddbOptions(std::vector<std::string>& args, CddbOptions& options);

// The window's client settings plus the options; the proxy password comes from ROVA_PROXY_PASSWORD.
void ApplyCddbOptions(TCDDBConnect& connect, const CddbOptions& options);

// "album …", "artist …", "year …" and "title N …" lines of the kept entry.
void PrintCddbEntry(std::ostream& out, const TCDDBConnect& connect);

}  // namespace rova::cli
