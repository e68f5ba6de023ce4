#pragma once
// TCDDBConnect: asks a CDDB server's HTTP gateway about the disc in a drive and keeps the entry it
// read last. Main thread only. A request blocks its caller but keeps the event loop running, so the
// window repaints and other handlers may run meanwhile (nothing stops them starting a second one).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cddb/BlockingHttpGet.h"
#include "cddb/CddbReply.h"
#include "cddb/CddbRequest.h"
#include "platform/Component.h"
#include "platform/Exception.h"

namespace rova {

// The server answered, but not with what was asked for: an entry read refused (401, 403 ...).
class ECddbError : public Exception {
public:
    using Exception::Exception;
};

// The host name a hello carries unless the user gives one: this machine's.
std::string DefaultHelloHostName();
// The user name a hello carries unless the user gives one: the login name.
std::string DefaultHelloUserName();

// AData: the request URL.
using TDataEvent = std::function<void(TComponent* Sender, const std::string& AData)>;
// Code: the status code of the reply (the previous one when the request failed); AData: its text.
using TDataReceiveEvent = std::function<void(TComponent* Sender, int Code, const std::string& AData)>;

class TCDDBConnect : public TComponent {
public:
    explicit TCDDBConnect(TComponent* owner = nullptr);
    ~TCDDBConnect() override;

    std::string ComponentVersion() const { return "1.03 - 24/12/2002"; }
    const std::string& UserName() const { return FUserName; }
    void SetUserName(const std::string& value) { FUserName = value; }
    const std::string& HostName() const { return FHostName; }
    void SetHostName(const std::string& value) { FHostName = value; }
    const std::string& ClientName() const { return FClientName; }
    void SetClientName(const std::string& value) { FClientName = value; }
    const std::string& ClientVersion() const { return FClientVersion; }
    void SetClientVersion(const std::string& value) { FClientVersion = value; }
    // Base URL of the gateway, without a trailing slash. Another server is asked at the newest
    // protocol level again.
    const std::string& Server() const { return FServer; }
    void SetServer(const std::string& value) {
        if (value != FServer) FProtocolLevel = kCddbNewestLevel;
        FServer = value;
    }
    // The level requests are sent with: the newest until the server refuses it with 501, then one
    // lower each time it does.
    int ProtocolLevel() const { return FProtocolLevel; }
    // Used when Server names no port of its own.
    int Port() const { return FPort; }
    void SetPort(int value) { FPort = value; }
    // Empty: no proxy.
    const std::string& ProxyServer() const { return FProxyServer; }
    void SetProxyServer(const std::string& value) { FProxyServer = value; }
    int ProxyPort() const { return FProxyPort; }
    void SetProxyPort(int value) { FProxyPort = value; }
    const std::string& ProxyUsername() const { return FProxyUsername; }
    void SetProxyUsername(const std::string& value) { FProxyUsername = value; }
    const std::string& ProxyPassword() const { return FProxyPassword; }
    void SetProxyPassword(const std::string& value) { FProxyPassword = value; }
    // Milliseconds one request may take in all, however slowly the server sends.
    int RequestTimeout() const { return FRequestTimeout; }
    void SetRequestTimeout(int milliseconds) { FRequestTimeout = milliseconds; }
    // A longer reply is refused: entries and match lists are a few kilobytes.
    static constexpr int64_t kMaxReplyBytes = 1024 * 1024;

    TDataEvent OnSendData;
    TDataReceiveEvent OnReceiveData;

    // Sends "cddb query" for the disc in `Drive`; on a single exact match (200) also reads the
    // entry, and Response is then the read reply. Otherwise Response is the trimmed query reply.
    void Query(char Drive, int& Code, std::string& Response);
    // Reads the entry of one match line (category, disc id, title) and keeps it for the getters.
    // A reply other than 210 (entry follows) raises ECddbError and leaves no entry kept;
    // Response and LastReadText then hold that reply.
    void ReadEntry(const std::string& Entry, std::string& Response);

    std::string GetAlbum() const { return FEntry.Album(); }
    std::string GetArtist() const { return FEntry.Artist(); }
    std::string GetYear() const { return FEntry.Year(); }
    std::vector<std::string> GetTrackTitles() const { return FEntry.TrackTitles(); }

    // One exchange; Command is built by CddbCommand. A 501 (illegal protocol level) is asked again
    // one level lower, down to level 1. Raises EHttpError when no whole reply came within
    // RequestTimeout or it grew past kMaxReplyBytes, and EConvertError when the reply does not
    // start with a status code; LastCode then stays.
    void SendCommand(const std::string& Command, std::string& Response);
    std::string BuildRequestUrl(const std::string& Command) const;

    // The status code of the last reply; 0 until the first.
    int LastCode() const { return FLastCode; }
    const std::string& LastReadText() const { return FLastReadText; }
    const std::string& QueryDiscId() const { return FQueryDiscId; }
    int QueryTrackCount() const { return FQueryTrackCount; }
    int QueryLength() const { return FQueryLength; }

private:
    // Blocking GET that keeps the event loop running, through the proxy if one is set; the body,
    // or EHttpError.
    std::string HttpGet(const std::string& url);
    // One request at the current level; Response gets the decoded reply.
    void Exchange(const std::string& Command, std::string& Response);
    void FinishExchange(const std::string& response);

    std::string FUserName = "Unknown";
    std::string FHostName = "Unknown";
    std::string FClientName = "Unknown";
    std::string FClientVersion = "1.0";
    std::string FServer = "http://gnudb.gnudb.org/~cddb";
    int FPort = 8880;
    std::string FProxyServer;
    int FProxyPort = 80;
    std::string FProxyPassword;
    std::string FProxyUsername;
    int FRequestTimeout = 30000;
    int FProtocolLevel = kCddbNewestLevel;

    std::string FQueryDiscId;
    int FQueryTrackCount = 0;
    int FQueryLength = 0;
    std::string FLastReadText;
    int FLastCode = 0;
    TCddbEntry FEntry;
};

}  // namespace rova
