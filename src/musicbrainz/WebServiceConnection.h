#pragma once
// What the clients of MusicBrainz and the Cover Art Archive share: the base URL (an environment
// variable for a stand-in, else the service's address), the proxy, and the request header.
#include <cstdint>
#include <string>

#include "cddb/BlockingHttpGet.h"

namespace rova {

// Empty host: none.
using TWebServiceProxy = web::TProxy;

// `url` without trailing slashes.
std::string WithoutTrailingSlashes(std::string url);
// The environment variable `variable`'s URL if set, else `fallback`; without trailing slashes.
std::string ServiceBaseUrl(const char* variable, const char* fallback);
// A request to one of the services: through the proxy, or straight when it has no host, with the
// User-Agent that names this program, as the services ask.
web::TGetRequest ServiceRequest(const std::string& url, const TWebServiceProxy& proxy, int timeoutMs,
                                int64_t maxReplyBytes);

}  // namespace rova
