#include "musicbrainz/MusicBrainzClient.h"

#include <QUrl>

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

}  // namespace

TMusicBrainzClient::TMusicBrainzClient() : FBaseUrl(DefaultBaseUrl()) {}

std::string TMusicBrainzClient::DefaultBaseUrl() {
    return ServiceBaseUrl("ROVA_MUSICBRAINZ_URL", "https://musicbrainz.org");
}

void TMusicBrainzClient::SetBaseUrl(const std::string& url) { FBaseUrl = WithoutTrailingSlashes(url); }

void TMusicBrainzClient::SetProxy(const std::string& host, int port, const std::string& user,
                                  const std::string& password) {
    FProxy = {host, port, user, password};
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
    web::TGetRequest request = ServiceRequest(url.toEncoded().toStdString(), FProxy, FRequestTimeout, 4 * 1024 * 1024);
    request.headers.emplace_back("Accept", "application/json");
    int status = 0;
    const std::string body = BlockingHttpGet(std::move(request), &status, &Spacing());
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
