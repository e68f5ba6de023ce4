#include "verify/AccurateRipClient.h"

#include <QUrl>
#include <chrono>

#include "cddb/BlockingHttpGet.h"
#include "cddb/RequestSpacing.h"

namespace rova::verify {

namespace {

// The database asks for one request a second at the most.
TRequestSpacing& Spacing() {
    static TRequestSpacing spacing(std::chrono::seconds(1));
    return spacing;
}

std::string ServerText(const QUrl& url) {
    return url.port() == -1 ? url.host().toStdString() : url.host().toStdString() + ":" + std::to_string(url.port());
}

AccurateRipLookup Unreachable(const std::string& why) {
    return {AccurateRipLookup::Status::Unreachable, {}, why};
}

}  // namespace

std::string TAccurateRipClient::BaseUrlFromEnvironment() {
    const QString configured = qEnvironmentVariable("ROVA_ACCURATERIP_URL");
    return configured.isEmpty() ? kDefaultBaseUrl : configured.toStdString();
}

TAccurateRipClient::TAccurateRipClient(std::string baseUrl)
    : FBaseUrl(std::move(baseUrl)) {
    while (!FBaseUrl.empty() && FBaseUrl.back() == '/') FBaseUrl.pop_back();
}

AccurateRipLookup TAccurateRipClient::Lookup(const AccurateRipIds& ids) {
    const QUrl url(QString::fromStdString(DbarUrl(FBaseUrl, ids)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Unreachable("Die AccurateRip-Adresse \"" + FBaseUrl + "\" ist keine gültige URL.");
    web::TGetRequest request;
    request.url = url.toEncoded().toStdString();
    request.timeoutMs = FRequestTimeout;
    request.maxReplyBytes = kMaxReplyBytes;
    int status = 0;
    std::string body;
    try {
        body = BlockingHttpGet(std::move(request), &status, &Spacing());
    } catch (const EHttpError& e) {
        return Unreachable(std::string("Die AccurateRip-Datenbank ist nicht erreichbar: ") + e.what());
    }
    if (status == 404)
        return {AccurateRipLookup::Status::NotInDatabase, {}, "Die CD ist nicht in der AccurateRip-Datenbank."};
    if (status >= 400)
        return Unreachable("Der AccurateRip-Server " + ServerText(url) + " meldet HTTP-Fehler " +
                           std::to_string(status) + ".");
    try {
        return {AccurateRipLookup::Status::Found, ParseDbarReply(body, ids), {}};
    } catch (const EAccurateRipReplyError& e) {
        return Unreachable(e.what());
    }
}

}  // namespace rova::verify
