#include "musicbrainz/WebServiceConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>

namespace rova {

std::string TWebServiceProxy::Text() const { return host.empty() ? std::string() : host + ":" + std::to_string(port); }

std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string ServiceBaseUrl(const char* variable, const char* fallback) {
    const QString configured = qEnvironmentVariable(variable);
    return WithoutTrailingSlashes(configured.isEmpty() ? fallback : configured.toStdString());
}

void UseProxy(QNetworkAccessManager& client, const TWebServiceProxy& proxy) {
    client.setProxy(proxy.host.empty()
                        ? QNetworkProxy(QNetworkProxy::NoProxy)
                        : QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.host),
                                        static_cast<quint16>(proxy.port), QString::fromStdString(proxy.user),
                                        QString::fromStdString(proxy.password)));
}

void SetUserAgent(QNetworkRequest& request) {
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral(ROVA_USER_AGENT));
}

}  // namespace rova
