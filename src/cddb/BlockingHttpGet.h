#pragma once
// One HTTP GET that blocks its caller but keeps the event loop running, with one deadline for the
// whole request and a cap on the reply's size; failures come as EHttpError with a German text.
// Used by every web client. The request goes through librovaweb.so, loaded at the first request.
// Main thread only.
#include <string>

#include "RovaWeb.h"
#include "cddb/RequestSpacing.h"
#include "platform/Exception.h"

namespace rova {

// A request that did not bring a reply: no connection, proxy refused, HTTP error status, timeout,
// or the program's network library missing.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

// The body of a reply with status 2xx. Raises EHttpError when no whole reply came within the
// request's timeout, it grew past its size cap, or the transfer failed (host, proxy, HTTP status).
// With `httpStatus`, a reply with an error status is returned too, its status stored there.
// With `spacing`, the request leaves when it is its turn, counted from when everything for it is
// made (the library loaded too), so that making it does not shorten the time between two requests.
std::string BlockingHttpGet(web::TGetRequest request, int* httpStatus = nullptr, TRequestSpacing* spacing = nullptr);

}  // namespace rova
