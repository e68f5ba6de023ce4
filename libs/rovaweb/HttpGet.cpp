#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "RovaWeb.h"

namespace rova::web {

namespace {

// A failure with its German text; the reply's status stays as it came.
class Failure {
public:
    explicit Failure(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

std::string HostOf(const QUrl& url) {
    return url.port() == -1 ? url.host().toStdString() : url.host().toStdString() + ":" + std::to_string(url.port());
}

std::string ProxyText(const TProxy& proxy) {
    return proxy.host.empty() ? std::string() : proxy.host + ":" + std::to_string(proxy.port);
}

[[noreturn]] void RaiseTransferError(const QNetworkReply& reply, const std::string& host,
                                     const std::string& proxyText) {
    const bool viaProxy = !proxyText.empty();
    switch (reply.error()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            // Through a proxy, the only connection made here is the one to the proxy.
            if (viaProxy) throw Failure("Der Proxy-Server " + proxyText + " ist nicht erreichbar.");
            if (reply.error() == QNetworkReply::HostNotFoundError)
                throw Failure("Der Server " + host + " wurde nicht gefunden.");
            throw Failure("Der Server " + host + " hat die Verbindung abgelehnt.");
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            throw Failure("Der Proxy-Server " + proxyText + " ist nicht erreichbar.");
        case QNetworkReply::AuthenticationRequiredError:
            // The services asked here want nobody to log in; some proxies answer a wrong password with 401.
            if (!viaProxy) break;
            [[fallthrough]];
        case QNetworkReply::ProxyAuthenticationRequiredError:
            throw Failure("Der Proxy-Server " + proxyText +
                          " hat die Anmeldung abgelehnt. Bitte Benutzername und Passwort prüfen.");
        default:
            break;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        throw Failure("Der Server " + host + " meldet HTTP-Fehler " + std::to_string(status) + " " +
                      reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString() + ".");
    throw Failure("Die Anfrage an " + host + " ist fehlgeschlagen: " + reply.errorString().toStdString());
}

QNetworkProxy ProxyOf(const TProxy& proxy) {
    if (proxy.host.empty()) return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.host),
                         static_cast<quint16>(proxy.port), QString::fromStdString(proxy.user),
                         QString::fromStdString(proxy.password));
}

QNetworkRequest NetworkRequestOf(const TGetRequest& request, const QUrl& target) {
    QNetworkRequest made(target);
    for (const auto& [name, value] : request.headers)
        made.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    made.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    made.setMaximumRedirectsAllowed(request.maxRedirects);
    return made;
}

// The body of the reply, its status stored in `status`; raises Failure as the interface describes.
std::string Get(const TGetRequest& request, int& status) {
    const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode);
    // A manager of its own for each request: no connection or proxy login outlives it, so corrected
    // proxy settings count next time.
    QNetworkAccessManager client;
    client.setProxy(ProxyOf(request.proxy));
    const QNetworkRequest networkRequest = NetworkRequestOf(request, target);
    if (request.beforeSending) request.beforeSending();
    std::unique_ptr<QNetworkReply> reply(client.get(networkRequest));
    // Qt buffers no more than this ahead of what is taken below, so a huge reply costs no memory.
    reply->setReadBufferSize(64 * 1024);
    QByteArray body;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > request.maxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // One deadline for the whole request: a server sending a byte now and then must not hold it.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(request.timeoutMs);
    if (!reply->isFinished()) loop.exec();

    if (timedOut)
        throw Failure("Der Server " + HostOf(target) + " hat nicht innerhalb von " +
                      QLocale(QLocale::German).toString(request.timeoutMs / 1000.0).toStdString() +
                      " Sekunden geantwortet.");
    if (tooLarge)
        throw Failure("Die Antwort des Servers " + HostOf(target) + " ist größer als " +
                      std::to_string(request.maxReplyBytes / (1024 * 1024)) + " MB und wurde abgebrochen.");
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool statusWanted = request.errorStatusWanted && status >= 400 && status != 407;
    if (reply->error() != QNetworkReply::NoError && !statusWanted)
        RaiseTransferError(*reply, HostOf(target), ProxyText(request.proxy));
    body += reply->readAll();
    return body.toStdString();
}

}  // namespace

}  // namespace rova::web

ROVA_WEB_EXPORT void RovaWebGet(const rova::web::TGetRequest& request, rova::web::TGetReply& reply) {
    reply = {};
    try {
        reply.body = rova::web::Get(request, reply.status);
        reply.ok = true;
    } catch (const rova::web::Failure& failure) {
        reply.error = failure.Text;
    }
}
