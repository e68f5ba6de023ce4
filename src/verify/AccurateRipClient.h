#pragma once
// Asks the AccurateRip database about one disc: one HTTP request, with a deadline for the whole
// exchange, and never more than one request a second from this program. Main thread; the request
// blocks its caller but keeps the event loop running.
#include <string>

#include "verify/TrackVerdict.h"

namespace rova::verify {

class TAccurateRipClient {
public:
    static constexpr const char* kDefaultBaseUrl = "http://www.accuraterip.com/accuraterip";
    // ROVA_ACCURATERIP_URL when set (a mirror, or a stand-in server for tests), else the default.
    static std::string BaseUrlFromEnvironment();
    static constexpr int64_t kMaxReplyBytes = 1024 * 1024;

    explicit TAccurateRipClient(std::string baseUrl = BaseUrlFromEnvironment());
    
    // Milliseconds the whole request may take.
    void SetRequestTimeout(int milliseconds) { FRequestTimeout = milliseconds; }

    // Never raises: a missing entry (404) is NotInDatabase; no answer in time, another HTTP error
    // or a reply that does not fit the disc is Unreachable, with the reason in German.
    AccurateRipLookup Lookup(const AccurateRipIds& ids);

private:
    std::string FBaseUrl;
    int FRequestTimeout = 30000;
};

}  // namespace rova::verify
