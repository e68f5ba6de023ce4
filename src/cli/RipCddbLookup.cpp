#include "cli/RipCddbLookup.h"

#include <algorithm>
#include <iostream>

#include "CdDriveList.h"
#include "audio/RipNaming.h"
#include "cddb/CddbReply.h"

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

}  // namespace

std::string RipCddbUsage() {
    return std::string("         [--cddb ") + kCddbOptionsUsage +
           "]\n  With --cddb, album, artist, year and titles come from a CDDB server's single exact match (several\n"
           "  matches are printed and nothing is ripped); the options are those of rova cddb.";
}

std::string ExtractRipCddbOptions(std::vector<std::string>& args, RipCddbRequest& request) {
    request.wanted = std::erase(args, std::string("--cddb")) > 0;
    return ExtractCddbOptions(args, request.options);
}

std::string FillRipOptionsFromCddb(const RipCddbRequest& request, int trackCount, RipOptions& options) {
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

    FillEmpty(options.album, connect.GetAlbum());
    FillEmpty(options.artist, connect.GetArtist());
    FillEmpty(options.year, connect.GetYear());
    if (options.titles.empty()) {
        for (const auto& title : connect.GetTrackTitles()) {
            if (static_cast<int>(options.titles.size()) == trackCount) break;
            options.titles.push_back(CleanTitle(title));
        }
    }
    for (const std::string& title : options.titles)
        if (HasForbiddenFileNameChar(title))
            return "CDDB-Titel \"" + title + "\": Folgenden Zeichen dürfen nicht verwendet werden: \\ / : * ? \" < > |";
    return "";
}

}  // namespace rova::cli
