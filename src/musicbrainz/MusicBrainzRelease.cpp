#include "musicbrainz/MusicBrainzRelease.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

#include "cddb/CddbReply.h"
#include "platform/Exception.h"

namespace rova {

namespace {

std::string Text(const QJsonObject& object, const char* key) {
    return ReplaceControlChars(object.value(QLatin1String(key)).toString().toStdString());
}

// The credited names with their join phrases ("A feat. B").
std::string CreditOf(const QJsonObject& object) {
    std::string credit;
    for (const auto& part : object.value(QLatin1String("artist-credit")).toArray())
        credit += Text(part.toObject(), "name") + Text(part.toObject(), "joinphrase");
    return credit;
}

bool NamesDisc(const QJsonObject& medium, const QString& discId) {
    for (const auto& disc : medium.value(QLatin1String("discs")).toArray())
        if (disc.toObject().value(QLatin1String("id")).toString() == discId) return true;
    return false;
}

// The medium carrying the disc: the one naming its id, else the first with as many tracks.
QJsonObject MediumOf(const QJsonObject& release, const QString& discId, int trackCount) {
    const QJsonArray media = release.value(QLatin1String("media")).toArray();
    for (const auto& medium : media)
        if (NamesDisc(medium.toObject(), discId)) return medium.toObject();
    for (const auto& medium : media)
        if (medium.toObject().value(QLatin1String("tracks")).toArray().size() == trackCount) return medium.toObject();
    return {};
}

}  // namespace

std::string TMusicBrainzRelease::Year() const {
    const bool hasYear = date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](char c) {
                             return c >= '0' && c <= '9';
                         });
    return hasYear ? date.substr(0, 4) : std::string();
}

std::string TMusicBrainzRelease::ChoiceLine() const {
    std::string details = date;
    if (!country.empty()) details += (details.empty() ? "" : ", ") + country;
    return artist + " / " + title + (details.empty() ? "" : " (" + details + ")");
}

std::vector<TMusicBrainzRelease> ParseDiscIdReply(const std::string& json, const std::string& discId, int trackCount) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception("Die Antwort von MusicBrainz ist kein lesbares JSON.");
    std::vector<TMusicBrainzRelease> releases;
    for (const auto& value : document.object().value(QLatin1String("releases")).toArray()) {
        const QJsonObject release = value.toObject();
        const QJsonObject medium = MediumOf(release, QString::fromStdString(discId), trackCount);
        if (medium.isEmpty()) continue;
        TMusicBrainzRelease entry{Text(release, "title"), CreditOf(release), Text(release, "date"),
                                  Text(release, "country"), {}, Text(release, "id")};
        for (const auto& track : medium.value(QLatin1String("tracks")).toArray()) {
            const QJsonObject item = track.toObject();
            std::string artist = CreditOf(item);
            if (artist.empty()) artist = CreditOf(item.value(QLatin1String("recording")).toObject());
            entry.tracks.push_back({Text(item, "title"), artist.empty() ? entry.artist : artist});
        }
        releases.push_back(std::move(entry));
    }
    return releases;
}

}  // namespace rova
