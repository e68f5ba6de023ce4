#include "cddb/CDDBConnect.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>
#include <QUrl>

#include "cddb/CDInfo.h"
#include "cddb/CddbRequest.h"

namespace rova {

std::string DefaultHelloHostName() { return QSysInfo::machineHostName().toStdString(); }

std::string DefaultHelloUserName() {
    if (const passwd* account = getpwuid(getuid()); account && account->pw_name && *account->pw_name)
        return account->pw_name;
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? "Unknown" : user.toStdString();
}

TCDDBConnect::TCDDBConnect(TComponent* owner) : TComponent(owner) {}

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
    if (OnReceiveData) OnReceiveData(this, FLastCode, response);
}

std::string TCDDBConnect::HttpGet(const std::string& url) {
    QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty())
        throw EHttpError("Die Serveradresse \"" + FServer + "\" ist keine gültige URL.");
    if (target.port() == -1) target.setPort(FPort);
    web::TGetRequest request;
    request.url = target.toEncoded().toStdString();
    request.proxy = {FProxyServer, FProxyPort, FProxyUsername, FProxyPassword};
    request.timeoutMs = FRequestTimeout;
    request.maxReplyBytes = kMaxReplyBytes;
    return BlockingHttpGet(std::move(request));
}

}  // namespace rova
