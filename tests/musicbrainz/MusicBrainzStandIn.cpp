#include "musicbrainz/MusicBrainzStandIn.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace rova::test {

namespace {

QJsonArray Credit(const std::string& name) {
    if (name.empty()) return {};
    return QJsonArray{QJsonObject{{"name", QString::fromStdString(name)},
                                  {"joinphrase", ""},
                                  {"artist", QJsonObject{{"name", QString::fromStdString(name)}}}}};
}

}  // namespace

std::string DiscIdReplyJson(const std::string& discId, const std::vector<StandInRelease>& releases) {
    QJsonArray releaseArray;
    for (const auto& release : releases) {
        QJsonArray tracks;
        for (size_t i = 0; i < release.tracks.size(); ++i) {
            QJsonObject track{{"position", static_cast<int>(i) + 1},
                              {"number", QString::number(i + 1)},
                              {"title", QString::fromStdString(release.tracks[i].title)},
                              {"recording", QJsonObject{{"title", QString::fromStdString(release.tracks[i].title)}}}};
            if (!release.tracks[i].artist.empty()) track["artist-credit"] = Credit(release.tracks[i].artist);
            tracks.append(track);
        }
        const QJsonObject medium{{"position", 1},
                                 {"format", "CD"},
                                 {"track-count", static_cast<int>(release.tracks.size())},
                                 {"discs", QJsonArray{QJsonObject{{"id", QString::fromStdString(discId)}}}},
                                 {"tracks", tracks}};
        releaseArray.append(QJsonObject{{"id", QString::fromStdString(release.id)},
                                        {"title", QString::fromStdString(release.title)},
                                        {"date", QString::fromStdString(release.date)},
                                        {"country", QString::fromStdString(release.country)},
                                        {"artist-credit", Credit(release.artist)},
                                        {"media", QJsonArray{medium}}});
    }
    return QJsonDocument(QJsonObject{{"id", QString::fromStdString(discId)}, {"releases", releaseArray}})
        .toJson()
        .toStdString();
}

std::string ExpectedDiscId(const std::vector<int>& trackStarts, int leadOut) {
    char text[16];
    std::string toc;
    std::snprintf(text, sizeof text, "%02X%02X", 1, static_cast<int>(trackStarts.size()));
    toc += text;
    for (int i = 0; i < 100; ++i) {
        const int offset = i == 0 ? leadOut : i <= static_cast<int>(trackStarts.size()) ? trackStarts[i - 1] : 0;
        std::snprintf(text, sizeof text, "%08X", offset);
        toc += text;
    }
    QByteArray id = QCryptographicHash::hash(QByteArray::fromStdString(toc), QCryptographicHash::Sha1).toBase64();
    id.replace('+', '.').replace('/', '_').replace('=', '-');
    return id.toStdString();
}

MusicBrainzStandIn::MusicBrainzStandIn(std::string discId, std::vector<StandInRelease> releases)
    : FDiscId(std::move(discId)),
      FJson(DiscIdReplyJson(FDiscId, releases)) {
    FServer = std::make_unique<LocalHttpServer>([this](const std::string& target) {
        if (target == "/ws/2/discid/" + FDiscId + "?inc=artists+recordings&fmt=json") return HttpAnswer{200, FJson};
        return HttpAnswer{404, R"({"error": "Not Found", "help": "For usage, please see: https://musicbrainz.org/development/mmd"})"};
    });
}

std::string MusicBrainzStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FServer->Port()); }

CoverArtStandIn::CoverArtStandIn(std::map<std::string, std::string> imagesByRelease)
    : FImages(std::move(imagesByRelease)) {
    FServer = std::make_unique<LocalHttpServer>([this](const std::string& target) {
        for (const auto& [release, image] : FImages) {
            if (target == "/release/" + release + "/front") {
                HttpAnswer redirect{302, "See: /images/" + release + ".jpg"};
                redirect.location = BaseUrl() + "/images/" + release + ".jpg";
                return redirect;
            }
            if (target == "/images/" + release + ".jpg") return HttpAnswer{200, image};
        }
        return HttpAnswer{404, "Not Found"};
    });
}

std::string CoverArtStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FServer->Port()); }

}  // namespace rova::test
