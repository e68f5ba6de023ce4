#include "cli/RipCddbLookup.h"

#include <algorithm>
#include <iostream>

#include "CdDriveList.h"
#include "audio/RipNaming.h"
#include "cddb/CddbReply.h"
#include "cli/MusicBrainzOptions.h"
#include "musicbrainz/CoverArtClient.h"

namespace rova::cli {

namespace {

// A title from a direct match, as the window puts it into its track list.
std::string CleanTitle(std::string title) {
    std::erase(title, '"');
    std::erase(title, '?');
    std::replace(title.begin(), title.end(), '/', '-');
    return title;
}

void FillEmpty(std::string& field, const std::string& value) {
    if (field.empty()) field = value;
}

// Album, artist, year and titles as the source gave them; what the command line left empty is filled.
void FillEmptyFields(RipOptions& options, const std::string& album, const std::string& artist,
                     const std::string& year, const std::vector<std::string>& titles, int trackCount) {
    FillEmpty(options.album, album);
    FillEmpty(options.artist, artist);
    FillEmpty(options.year, year);
    if (!options.titles.empty()) return;
    for (const auto& title : titles) {
        if (static_cast<int>(options.titles.size()) == trackCount) break;
        options.titles.push_back(CleanTitle(title));
    }
}

std::string FillFromMusicBrainz(const RipCddbRequest& request, int trackCount, RipOptions& options) {
    TMusicBrainzClient client;
    ApplyMusicBrainzOptions(client, request.options);
    const std::vector<TMusicBrainzRelease> releases = client.LookUp(cd::DriveLetter(options.drive));
    if (releases.size() > 1 && request.release == 0) {
        PrintReleaseList(std::cout, releases);
        return "MusicBrainz kennt mehrere Veröffentlichungen dieser CD; eine mit --release N wählen.";
    }
    if (request.release > static_cast<int>(releases.size()))
        return "--release " + std::to_string(request.release) + ": MusicBrainz kennt nur " +
               std::to_string(releases.size()) + " Veröffentlichungen dieser CD.";
    const TMusicBrainzRelease& release = releases[request.release > 0 ? request.release - 1 : 0];
    std::vector<std::string> titles;
    for (const auto& track : release.tracks) titles.push_back(track.title);
    FillEmptyFields(options, release.title, release.artist, release.Year(), titles, trackCount);
    if (!request.cover) return "";
    TCoverArtClient covers;
    covers.SetProxy(MusicBrainzProxy(request.options));
    TCoverFetch fetched = FetchFrontCover(covers, release.id);
    if (!fetched.note.empty()) std::cerr << "rova: " << fetched.note << '\n';
    options.cover = std::move(fetched.cover);
    return "";
}

std::string FillFromCddb(const RipCddbRequest& request, int trackCount, RipOptions& options) {
    TCDDBConnect connect;
    ApplyCddbOptions(connect, request.options);
    int code = 0;
    std::string response;
    connect.Query(cd::DriveLetter(options.drive), code, response);
    if (code == 210 || code == 211) {
        const auto lines = SplitReplyLines(response);
        for (size_t i = 1; i < lines.size() && lines[i] != "."; ++i)
            std::cout << ReplaceControlChars(lines[i]) << '\n';
        return "Der CDDB-Server kennt mehrere passende Einträge; einen mit rova cddb read KATEGORIE DISCID "
               "ansehen und die Angaben mit --album, --artist, --year und --titles übergeben.";
    }
    if (code != 200) return "Der CDDB-Server meldet: " + ReplaceControlChars(response);

    FillEmptyFields(options, connect.GetAlbum(), connect.GetArtist(), connect.GetYear(), connect.GetTrackTitles(),
                    trackCount);
    return "";
}

}  // namespace

std::string RipCddbUsage() {
    return std::string("         [--cddb ") + kCddbOptionsUsage + "]\n         [--musicbrainz " +
           kMusicBrainzOptionsUsage +
           " [--no-cover]]\n  With --cddb, album, artist, year and titles come from a CDDB server's single exact match (several\n"
           "  matches are printed and nothing is ripped); the options are those of rova cddb. With --musicbrainz\n"
           "  they come from MusicBrainz (several releases are printed and nothing is ripped unless --release\n"
           "  chooses one), and the release's front cover from the Cover Art Archive goes into the files and\n"
           "  beside them as cover.jpg (--no-cover: not); the options are those of rova musicbrainz.";
}

std::string ExtractRipCddbOptions(std::vector<std::string>& args, RipCddbRequest& request) {
    const bool cddb = std::erase(args, std::string("--cddb")) > 0;
    request.musicBrainz = std::erase(args, std::string("--musicbrainz")) > 0;
    request.cover = std::erase(args, std::string("--no-cover")) == 0;
    request.wanted = cddb || request.musicBrainz;
    if (cddb && request.musicBrainz) return "--cddb und --musicbrainz schließen einander aus";
    if (std::string error = ExtractCddbOptions(args, request.options); !error.empty()) return error;
    if (std::string error = ExtractReleaseOption(args, request.release); !error.empty()) return error;
    if (request.release > 0 && !request.musicBrainz) return "--release gilt nur mit --musicbrainz";
    if (!request.cover && !request.musicBrainz) return "--no-cover gilt nur mit --musicbrainz";
    return request.musicBrainz ? CheckMusicBrainzConnection(request.options) : "";
}

std::string FillRipOptionsFromCddb(const RipCddbRequest& request, int trackCount, RipOptions& options) {
    const std::string source = request.musicBrainz ? "MusicBrainz" : "CDDB";
    if (std::string error = request.musicBrainz ? FillFromMusicBrainz(request, trackCount, options)
                                                : FillFromCddb(request, trackCount, options);
        !error.empty())
        return error;
    for (const std::string& title : options.titles)
        if (HasForbiddenFileNameChar(title))
            return source + "-Titel \"" + title +
                   "\": Folgenden Zeichen dürfen nicht verwendet werden: \\ / : * ? \" < > |";
    return "";
}

}  // namespace rova::cli
