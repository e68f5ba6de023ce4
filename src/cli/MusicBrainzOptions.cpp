#include "cli/MusicBrainzOptions.h"

#include <charconv>
#include <cstdlib>

#include "cli/OptionWords.h"

namespace rova::cli {

const char* const kMusicBrainzOptionsUsage = "[--release N] [--proxy HOST:PORT] [--proxy-user U]";

std::string ExtractReleaseOption(std::vector<std::string>& args, int& release) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string name = args[i].substr(0, args[i].find('='));
        if (name != "--release") {
            rest.push_back(args[i]);
            continue;
        }
        std::string value;
        if (!TakeOptionValue(args, i, value)) return "--release braucht einen Wert";
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), release);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || release < 1)
            return "--release erwartet die Nummer einer Veröffentlichung (1, 2, …)";
    }
    args = std::move(rest);
    return "";
}

std::string CheckMusicBrainzConnection(const CddbOptions& options) {
    const CddbOptions defaults;
    if (options.server != defaults.server || options.helloUser != defaults.helloUser ||
        options.helloHost != defaults.helloHost)
        return "--server und --hello gelten nur für CDDB; MusicBrainz erreicht man unter ROVA_MUSICBRAINZ_URL";
    return "";
}

TWebServiceProxy MusicBrainzProxy(const CddbOptions& options) {
    const char* password = std::getenv("ROVA_PROXY_PASSWORD");
    return {options.proxyHost, options.proxyPort, options.proxyUser,
            options.proxyHost.empty() || !password ? "" : password};
}

void ApplyMusicBrainzOptions(TMusicBrainzClient& client, const CddbOptions& options) {
    const TWebServiceProxy proxy = MusicBrainzProxy(options);
    client.SetProxy(proxy.host, proxy.port, proxy.user, proxy.password);
}

void PrintReleaseList(std::ostream& out, const std::vector<TMusicBrainzRelease>& releases) {
    for (size_t i = 0; i < releases.size(); ++i) out << "release " << i + 1 << ' ' << releases[i].ChoiceLine() << '\n';
}

void PrintRelease(std::ostream& out, const TMusicBrainzRelease& release) {
    out << "album " << release.title << "\nartist " << release.artist << "\nyear " << release.Year() << '\n';
    for (size_t i = 0; i < release.tracks.size(); ++i)
        out << "title " << i + 1 << ' ' << release.tracks[i].title << "\ntrackartist " << i + 1 << ' '
            << release.tracks[i].artist << '\n';
}

}  // namespace rova::cli
