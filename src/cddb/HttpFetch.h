#pragma once
// One HTTP GET with one deadline for the whole exchange (a server sending a byte now and then
// must not hold it) and a cap on the reply's size. Blocks its caller but keeps the event loop
// running. Main thread.
#include <QNetworkReply>
#include <QString>
#include <cstdint>
#include <string>

class QNetworkAccessManager;
class QUrl;

namespace rova {

struct HttpFetch {
    bool timedOut = false;
    bool tooLarge = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;  // the HTTP status code, 0 when none came
    QString reasonPhrase;
    QString errorText;
    std::string body;
};

HttpFetch FetchWithDeadline(QNetworkAccessManager& client, const QUrl& url, int timeoutMs, int64_t maxBytes);

}  // namespace rova
