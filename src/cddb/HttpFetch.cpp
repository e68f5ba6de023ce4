#include "cddb/HttpFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>
#include <memory>

namespace rova {

HttpFetch FetchWithDeadline(QNetworkAccessManager& client, const QUrl& url, int timeoutMs, int64_t maxBytes) {
    std::unique_ptr<QNetworkReply> reply(client.get(QNetworkRequest(url)));
    // Qt buffers no more than this ahead of what is taken below, so a huge reply costs no memory.
    reply->setReadBufferSize(64 * 1024);
    HttpFetch fetch;
    QByteArray body;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes) {
            fetch.tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        fetch.timedOut = true;
        reply->abort();
    });
    deadline.start(timeoutMs);
    if (!reply->isFinished()) loop.exec();
    body += reply->readAll();
    fetch.error = reply->error();
    fetch.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetch.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    fetch.errorText = reply->errorString();
    fetch.body = body.toStdString();
    return fetch;
}

}  // namespace rova
