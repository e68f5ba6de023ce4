#pragma once
// One HTTP GET that blocks its caller but keeps the event loop running, with one deadline for the
// whole request and a cap on the reply's size; failures come as EHttpError with a German text.
// Used by the CDDB and the MusicBrainz clients. Main thread only.
#include <cstdint>
#include <string>

#include "platform/Exception.h"

class QNetworkAccessManager;
class QNetworkRequest;

namespace rova {

// A request that did not bring a reply: no connection, proxy refused, HTTP error status, timeout.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

struct THttpGetLimits {
    int timeoutMs = 30000;
    int64_t maxReplyBytes = 1024 * 1024;
    // "host:port" of the proxy the client goes through, for messages; empty: none.
    std::string proxyText;
};

// The body of a reply with status 2xx. Raises EHttpError when no whole reply came within
// timeoutMs, it grew past maxReplyBytes, or the transfer failed (host, proxy, HTTP status).
// With `httpStatus`, a reply with an error status is returned too, its status stored there.
std::string BlockingHttpGet(QNetworkAccessManager& client, const QNetworkRequest& request,
                            const THttpGetLimits& limits, int* httpStatus = nullptr);

}  // namespace rova
