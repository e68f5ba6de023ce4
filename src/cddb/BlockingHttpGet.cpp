#include "cddb/BlockingHttpGet.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace rova {

namespace {

std::string HostOf(const QUrl& url) {
    return url.port() == -1 ? url.host().toStdString() : url.host().toStdString() + ":" + std::to_string(url.port());
}

[[noreturn]] void RaiseTransferError(const QNetworkReply& reply, const std::string& host,
                                     const std::string& proxyText) {
    const bool viaProxy = !proxyText.empty();
    switch (reply.error()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            // Through a proxy, the only connection made here is the one to the proxy.
            if (viaProxy) throw EHttpError("Der Proxy-Server " + proxyText + " ist nicht erreichbar.");
            if (reply.error() == QNetworkReply::HostNotFoundError)
                throw EHttpError("Der Server " + host + " wurde nicht gefunden.");
            throw EHttpError("Der Server " + host + " hat die Verbindung abgelehnt.");
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            throw EHttpError("Der Proxy-Server " + proxyText + " ist nicht erreichbar.");
        case QNetworkReply::AuthenticationRequiredError:
            // The services asked here want nobody to log in; some proxies answer a wrong password with 401.
            if (!viaProxy) break;
            [[fallthrough]];
        case QNetworkReply::ProxyAuthenticationRequiredError:
            throw EHttpError("Der Proxy-Server " + proxyText +
                             " hat die Anmeldung abgelehnt. Bitte Benutzername und Passwort prüfen.");
        default:
            break;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        throw EHttpError("Der Server " + host + " meldet HTTP-Fehler " + std::to_string(status) + " " +
                         reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString() + ".");
    throw EHttpError("Die Anfrage an " + host + " ist fehlgeschlagen: " + reply.errorString().toStdString());
}

}  // namespace

std::string BlockingHttpGet(QNetworkAccessManager& client, const QNetworkRequest& request,
                            const THttpGetLimits& limits, int* httpStatus) {
    const QUrl target = request.url();
    std::unique_ptr<QNetworkReply> reply(client.get(request));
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
        if (body.size() > limits.maxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // One deadline for the whole request: a server sending a byte now and then must not hold it.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(limits.timeoutMs);
    if (!reply->isFinished()) loop.exec();

    if (timedOut)
        throw EHttpError("Der Server " + HostOf(target) + " hat nicht innerhalb von " +
                         QLocale(QLocale::German).toString(limits.timeoutMs / 1000.0).toStdString() +
                         " Sekunden geantwortet.");
    if (tooLarge)
        throw EHttpError("Die Antwort des Servers " + HostOf(target) + " ist größer als " +
                         std::to_string(limits.maxReplyBytes / (1024 * 1024)) + " MB und wurde abgebrochen.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus) *httpStatus = status;
    const bool statusWanted = httpStatus && status >= 400 && status != 407;
    if (reply->error() != QNetworkReply::NoError && !statusWanted)
        RaiseTransferError(*reply, HostOf(target), limits.proxyText);
    body += reply->readAll();
    return body.toStdString();
}

}  // namespace rova
