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
    FEntry = TCddbEntry(reply);
    Response = reply;
}

std::string TCDDBConnect::BuildRequestUrl(const std::string& Command) const {
    return CddbRequestUrl(FServer, Command, {FUserName, FHostName, FClientName, FClientVersion});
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
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &silence, [&] { silence.start(FReadTimeout); });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    silence.start(FReadTimeout);
    if (!reply->isFinished()) loop.exec();

    if (timedOut)
        throw EHttpError("Der Server " + HostOf(target) + " hat nicht innerhalb von " +
                         QLocale(QLocale::German).toString(FReadTimeout / 1000.0).toStdString() +
                         " Sekunden geantwortet.");
    if (reply->error() != QNetworkReply::NoError) RaiseTransferError(*reply, HostOf(target));
    return reply->readAll().toStdString();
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
