#include "musicbrainz/CoverArtClient.h"

#include <QRegularExpression>
#include <QUrl>

namespace rova {

namespace {

bool IsMbid(const std::string& id) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return uuid.match(QString::fromStdString(id)).hasMatch();
}

}  // namespace

TCoverArtClient::TCoverArtClient() : FBaseUrl(DefaultBaseUrl()) {}

std::string TCoverArtClient::DefaultBaseUrl() {
    return ServiceBaseUrl("ROVA_COVERARTARCHIVE_URL", "https://coverartarchive.org");
}

void TCoverArtClient::SetBaseUrl(const std::string& url) { FBaseUrl = WithoutTrailingSlashes(url); }

std::string TCoverArtClient::FrontUrl(const std::string& releaseId) const {
    return FBaseUrl + "/release/" + releaseId + "/front";
}

std::shared_ptr<const CoverImage> TCoverArtClient::FrontCover(const std::string& releaseId) {
    if (!IsMbid(releaseId)) throw Exception("Die Veröffentlichung hat keine gültige MusicBrainz-ID.");
    const QUrl url(QString::fromStdString(FrontUrl(releaseId)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EHttpError("Die Cover-Art-Archive-Adresse \"" + FBaseUrl + "\" ist keine gültige URL.");
    web::TGetRequest request = ServiceRequest(url.toEncoded().toStdString(), FProxy, FRequestTimeout, kMaxImageBytes);
    // The archive sends the image from elsewhere (never from https on to http).
    request.maxRedirects = 5;
    int status = 0;
    std::string body = BlockingHttpGet(std::move(request), &status);
    if (status == 404) return nullptr;
    if (status >= 400) throw EHttpError("Das Cover Art Archive meldet HTTP-Fehler " + std::to_string(status) + ".");
    std::shared_ptr<const CoverImage> cover = RecognizeCoverImage(std::move(body));
    if (!cover) throw Exception("Das Cover Art Archive hat kein JPEG- oder PNG-Bild geschickt.");
    return cover;
}

TCoverFetch FetchFrontCover(TCoverArtClient& client, const std::string& releaseId) {
    try {
        std::shared_ptr<const CoverImage> cover = client.FrontCover(releaseId);
        if (!cover) return {nullptr, "Zu dieser Veröffentlichung hat das Cover Art Archive kein Cover."};
        return {std::move(cover), ""};
    } catch (const std::exception& error) {
        return {nullptr, std::string("Kein Cover: ") + error.what()};
    }
}

}  // namespace rova
