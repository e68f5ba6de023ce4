#include "musicbrainz/MusicBrainzClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QUrl>

#include "cddb/BlockingHttpGet.h"
#include "cddb/CDInfo.h"
#include "cddb/RequestSpacing.h"
#include "musicbrainz/MusicBrainzDiscId.h"

namespace rova {

namespace {

// MusicBrainz asks for one request a second at the most.
TRequestSpacing& Spacing() {
    static TRequestSpacing spacing(std::chrono::seconds(1));
    return spacing;
}

std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

TMusicBrainzClient::TMusicBrainzClient()
    : FBaseUrl(DefaultBaseUrl()), FHttpClient(std::make_unique<QNetworkAccessManager>()) {}

TMusicBrainzClient::~TMusicBrainzClient() = default;

std::string TMusicBrainzClient::DefaultBaseUrl() {
    const QString configured = qEnvironmentVariable("ROVA_MUSICBRAINZ_URL");
    return WithoutTrailingSlashes(configured.isEmpty() ? "https://musicbrainz.org" : configured.toStdString());
}

void TMusicBrainzClient::SetBaseUrl(const std::string& url) { FBaseUrl = WithoutTrailingSlashes(url); }

void TMusicBrainzClient::SetProxy(const std::string& host, int port, const std::string& user,
                                  const std::string& password) {
    FProxyHost = host;
    FProxyPort = port;
    FProxyUser = user;
    FProxyPassword = password;
}

std::string TMusicBrainzClient::LookupUrl(const std::string& discId) const {
    return FBaseUrl + "/ws/2/discid/" + discId + "?inc=artists+recordings&fmt=json";
}

std::vector<TMusicBrainzRelease> TMusicBrainzClient::LookUp(char Drive) {
    int trackCount = 0;
    {
        TCDInfo info;
        info.OpenDrive(Drive);
        FDiscId = MusicBrainzDiscId(info);
        trackCount = static_cast<int>(info.TrackCount());
    }
    const QUrl url(QString::fromStdString(LookupUrl(FDiscId)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EHttpError("Die MusicBrainz-Adresse \"" + FBaseUrl + "\" ist keine gültige URL.");
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral(ROVA_USER_AGENT));
    request.setRawHeader("Accept", "application/json");
    FHttpClient->setProxy(FProxyHost.empty()
                              ? QNetworkProxy(QNetworkProxy::NoProxy)
                              : QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(FProxyHost),
                                              static_cast<quint16>(FProxyPort), QString::fromStdString(FProxyUser),
                                              QString::fromStdString(FProxyPassword)));

    Spacing().WaitForTurn();
    int status = 0;
    const std::string body = BlockingHttpGet(
        *FHttpClient, request,
        {FRequestTimeout, 4 * 1024 * 1024, FProxyHost.empty() ? std::string() : FProxyHost + ":" + std::to_string(FProxyPort)},
        &status);
    // Drops open connections and cached proxy logins, so corrected proxy settings count next time.
    FHttpClient->clearAccessCache();
    if (status == 404) throw EMusicBrainzError("MusicBrainz kennt diese CD nicht (Disc-ID " + FDiscId + ").");
    if (status == 503)
        throw EMusicBrainzError("MusicBrainz ist gerade überlastet oder begrenzt die Anfragen. Bitte später noch einmal versuchen.");
    if (status >= 400)
        throw EMusicBrainzError("MusicBrainz meldet HTTP-Fehler " + std::to_string(status) + ".");
    std::vector<TMusicBrainzRelease> releases = ParseDiscIdReply(body, FDiscId, trackCount);
    if (releases.empty()) throw EMusicBrainzError("MusicBrainz kennt zu dieser CD keine Veröffentlichung.");
    return releases;
}

}  // namespace rova
