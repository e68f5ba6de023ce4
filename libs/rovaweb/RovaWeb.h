#pragma once
// librovaweb.so: HTTP GET through Qt Network. The web clients load it at their first request, so
// a program that never asks a server never loads Qt Network and what it brings (proxy discovery,
// Kerberos, TLS). The interface holds no Qt types.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#define ROVA_WEB_EXPORT extern "C" __attribute__((visibility("default")))

namespace rova::web {

inline constexpr const char* kLibraryFileName = "librovaweb.so";

struct TProxy {
    std::string host;  // empty: none
    int port = 0;
    std::string user;
    std::string password;
};

struct TGetRequest {
    std::string url;  // percent-encoded
    std::vector<std::pair<std::string, std::string>> headers;
    TProxy proxy;
    // One deadline for the whole request, redirects included.
    int timeoutMs = 30000;
    int64_t maxReplyBytes = 1024 * 1024;
    // Redirects are followed up to this many, never from https to http.
    int maxRedirects = 50;
    // A reply with an HTTP error status (other than 407) counts as a reply, not as a failure.
    bool errorStatusWanted = false;
    // Called just before the request leaves, everything for it made (a rate limit waits there).
    std::function<void()> beforeSending;
};

struct TGetReply {
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;  // in German, when !ok: no connection, proxy refused, HTTP error, timeout, too large
};

// Blocks its caller but keeps the event loop running. Main thread only.
using GetFunction = void (*)(const TGetRequest& request, TGetReply& reply);
inline constexpr const char* kGetSymbol = "RovaWebGet";

}  // namespace rova::web
