// rova musicbrainz: asks MusicBrainz about the CD in a drive, as the window's lookup with the
// source MusicBrainz does.
#include <iostream>

#include "CdDriveList.h"
#include "cli/Command.h"
#include "cli/MusicBrainzOptions.h"
#include "cli/OptionWords.h"

namespace rova::cli {

namespace {

const std::string kUsage =
    std::string("rova musicbrainz [--drive N] ") + kMusicBrainzOptionsUsage +
    "\n  Ask MusicBrainz (ROVA_MUSICBRAINZ_URL, default https://musicbrainz.org) about the CD in drive N\n"
    "  (default 0). Prints the disc id and the releases; for a single release, or the one --release\n"
    "  names, album, artist, year, titles and track artists. The proxy password comes from\n"
    "  the environment variable ROVA_PROXY_PASSWORD.";

int MusicBrainz(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    CddbOptions connection;
    int chosen = 0;
    if (std::string error = ExtractCddbOptions(args, connection); !error.empty()) return Fail(error);
    if (std::string error = CheckMusicBrainzConnection(connection); !error.empty()) return Fail(error);
    if (std::string error = ExtractReleaseOption(args, chosen); !error.empty()) return Fail(error);
    int drive = 0;
    if (std::string error = ParseDriveOnly(args, drive, "(siehe rova --help)"); !error.empty()) return Fail(error);

    TMusicBrainzClient client;
    ApplyMusicBrainzOptions(client, connection);
    std::vector<TMusicBrainzRelease> releases;
    try {
        releases = client.LookUp(cd::DriveLetter(drive));
    } catch (const std::exception& error) {
        if (!client.DiscId().empty()) std::cout << "discid " << client.DiscId() << '\n';
        return Fail(error.what());
    }
    std::cout << "discid " << client.DiscId() << '\n';
    PrintReleaseList(std::cout, releases);
    if (chosen > static_cast<int>(releases.size()))
        return Fail("--release " + std::to_string(chosen) + ": MusicBrainz kennt nur " +
                    std::to_string(releases.size()) + " Veröffentlichungen dieser CD.");
    if (releases.size() == 1 || chosen > 0) PrintRelease(std::cout, releases[chosen > 0 ? chosen - 1 : 0]);
    return 0;
}

const CommandRegistration musicBrainzCommand("musicbrainz", kUsage, MusicBrainz);

}  // namespace

}  // namespace rova::cli
