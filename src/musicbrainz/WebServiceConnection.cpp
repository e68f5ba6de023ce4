#include "musicbrainz/WebServiceConnection.h"

#include <QString>

namespace rova {

std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string ServiceBaseUrl(const char* variable, const char* fallback) {
    const QString configured = qEnvironmentVariable(variable);
    return WithoutTrailingSlashes(configured.isEmpty() ? fallback : configured.toStdString());
}

web::TGetRequest ServiceRequest(const std::string& url, const TWebServiceProxy& proxy, int timeoutMs,
                                int64_t maxReplyBytes) {
    web::TGetRequest request;
    request.url = url;
    request.headers = {{"User-Agent", ROVA_USER_AGENT}};
    request.proxy = proxy;
    request.timeoutMs = timeoutMs;
    request.maxReplyBytes = maxReplyBytes;
    return request;
}

}  // namespace rova
