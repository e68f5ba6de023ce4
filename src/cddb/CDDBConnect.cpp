#include "cddb/CDDBConnect.h"

#include <pwd.h>
#include <unistd.h>

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include "cddb/CDInfo.h"
#include "cddb/CddbRequest.h"

namespace rova {

namespace {

std::string HostOf(const QUrl& url) {
    return url.port() == -1 ? url.host().toStdString() : url.host().toStdString() + ":" + std::to_string(url.port());
}

}  // namespace

std::string DefaultHelloHostName() { return QSysInfo::machineHostName().toStdString(); }

std::string DefaultHelloUserName() {
    if (const passwd* account = getpwuid(getuid()); account && account->pw_name && *account->pw_name)
        return account->pw_name;
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? "Unknown" : user.toStdString();
}

TCDDBConnect::TCDDBConnect(TComponent* owner)
    : TComponent(owner), FHttpClient(std::make_unique<QNetworkAccessManager>()) {}

TCDDBConnect::~TCDDBConnect() = default;

void TCDDBConnect::Query(char Drive, int& Code, std::string& Response) {
    std::vector<std::string> words{"cddb", "query"};
    {
        TCDInfo info;
        info.OpenDrive(Drive);
        FQueryDiscId = info.DiscIdText();
        FQueryTrackCount = static_cast<int>(info.TrackCount());
        FQueryLength = info.DiscLength();
        words.push_back(FQueryDiscId);
        words.push_back(std::to_string(FQueryTrackCount));
        for (int track = 1; track <= FQueryTrackCount; ++track)
            words.push_back(std::to_string(TCDInfo::MsfToFrames(info.TrackStart(track))));
        words.push_back(std::to_string(FQueryLength));
    }
    std::string reply;
    SendCommand(CddbCommand(words), reply);
    Response = TrimReply(reply);
    Code = FLastCode;
    if (Code != 200) return;
    const auto blank = Response.find(' ');
    ReadEntry(blank == std::string::npos ? std::string() : Response.substr(blank + 1), Response);
}

void TCDDBConnect::ReadEntry(const std::string& Entry, std::string& Response) {
    const TCddbMatch match = ParseMatchLine(Entry);
    std::string reply;
    // The empty last word keeps the trailing "+" that servers have always been sent.
    SendCommand(CddbCommand({"cddb", "read", match.category, match.discId, ""}), reply);
    FLastReadText = reply;
    Response = reply;
    if (FLastCode != 210) {
        // Empty fields would pass for an entry without titles.
        FEntry = TCddbEntry();
        const auto lines = SplitReplyLines(TrimReply(reply));
        throw ECddbError("Der CDDB-Server liefert den Eintrag " + ReplaceControlChars(match.category) + " " +
                         ReplaceControlChars(match.discId) +
                         " nicht: " + ReplaceControlChars(lines.empty() ? std::string() : lines.front()));
    }
    FEntry = TCddbEntry(reply);
}

std::string TCDDBConnect::BuildRequestUrl(const std::string& Command) const {
    return CddbRequestUrl(FServer, Command, {FUserName, FHostName, FClientName, FClientVersion}, FProtocolLevel);
}

void TCDDBConnect::ApplyConnectionSettings() {
    if (FProxyServer.empty()) {
        FHttpClient->setProxy(QNetworkProxy::NoProxy);
        return;
    }
    FHttpClient->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(FProxyServer),
                                        static_cast<quint16>(FProxyPort), QString::fromStdString(FProxyUsername),
                                        QString::fromStdString(FProxyPassword)));
}

void TCDDBConnect::SendCommand(const std::string& Command, std::string& Response) {
    constexpr int kIllegalProtocolLevel = 501;
    Exchange(Command, Response);
    while (FLastCode == kIllegalProtocolLevel && FProtocolLevel > 1) {
        --FProtocolLevel;
        Exchange(Command, Response);
    }
}

void TCDDBConnect::Exchange(const std::string& Command, std::string& Response) {
    const std::string url = BuildRequestUrl(Command);
    ApplyConnectionSettings();
    if (OnSendData) OnSendData(this, url);
    try {
        Response = DecodeReplyBody(HttpGet(url));
        FLastCode = ReplyStatusCode(Response);
    } catch (...) {
        FinishExchange(Response);
        throw;
    }
    FinishExchange(Response);
}

void TCDDBConnect::FinishExchange(const std::string& response) {
    // Drops open connections and cached proxy logins, so a corrected password counts next time.
    FHttpClient->clearAccessCache();
    if (OnReceiveData) OnReceiveData(this, FLastCode, response);
}

std::string TCDDBConnect::ProxyText() const { return FProxyServer + ":" + std::to_string(FProxyPort); }

std::string TCDDBConnect::HttpGet(const std::string& url) {
    QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty())
        throw EHttpError("Die Serveradresse \"" + FServer + "\" ist keine gültige URL.");
    if (target.port() == -1) target.setPort(FPort);

    std::unique_ptr<QNetworkReply> reply(FHttpClient->get(QNetworkRequest(target)));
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
        if (body.size() > kMaxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // One deadline for the whole request: a server sending a byte now and then must not hold it.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(FRequestTimeout);
    if (!reply->isFinished()) loop.exec();

    if (timedOut)
        throw EHttpError("Der Server " + HostOf(target) + " hat nicht innerhalb von " +
                         QLocale(QLocale::German).toString(FRequestTimeout / 1000.0).toStdString() +
                         " Sekunden geantwortet.");
    if (tooLarge)
        throw EHttpError("Die Antwort des Servers " + HostOf(target) + " ist größer als " +
                         std::to_string(kMaxReplyBytes / (1024 * 1024)) + " MB und wurde abgebrochen.");
    if (reply->error() != QNetworkReply::NoError) RaiseTransferError(*reply, HostOf(target));
    body += reply->readAll();
    return body.toStdString();
}

void TCDDBConnect::RaiseTransferError(const QNetworkReply& reply, const std::string& host) const {
    const bool viaProxy = !FProxyServer.empty();
    switch (reply.error()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            // Through a proxy, the only connection made here is the one to the proxy.
            if (viaProxy) throw EHttpError("Der Proxy-Server " + ProxyText() + " ist nicht erreichbar.");
            if (reply.error() == QNetworkReply::HostNotFoundError)
                throw EHttpError("Der Server " + host + " wurde nicht gefunden.");
            throw EHttpError("Der Server " + host + " hat die Verbindung abgelehnt.");
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            throw EHttpError("Der Proxy-Server " + ProxyText() + " ist nicht erreichbar.");
        case QNetworkReply::AuthenticationRequiredError:
            // A CDDB gateway asks nobody to log in; some proxies answer a wrong password with 401.
            if (!viaProxy) break;
            [[fallthrough]];
        case QNetworkReply::ProxyAuthenticationRequiredError:
            throw EHttpError("Der Proxy-Server " + ProxyText() +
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

}  // namespace rova
