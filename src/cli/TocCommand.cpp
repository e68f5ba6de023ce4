// rova toc: the table of contents and CDDB disc id of the CD in one drive.
#include <cstdio>
#include <iostream>

#include "CdDriveList.h"
#include "cddb/CDInfo.h"
#include "cli/Command.h"
#include "cli/OptionWords.h"

namespace rova::cli {

namespace {

std::string PlayingTime(int frames) {
    const int seconds = frames / 75;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

int PrintToc(const std::vector<std::string>& args) {
    int drive = 0;
    if (std::string error = ParseDriveOnly(args, drive, "(Aufruf: rova toc [--drive N])"); !error.empty())
        return Fail(error);

    TCDInfo info;
    info.OpenDrive(cd::DriveLetter(drive));
    // The id first: it reads the whole table of contents, so a broken one fails before any output.
    const std::string id = info.DiscIdText();
    const uint32_t count = info.TrackCount();
    std::cout << "discid " << id << "\ntracks " << count << "\noffsets";
    for (uint32_t track = 1; track <= count; ++track)
        std::cout << ' ' << TCDInfo::MsfToFrames(info.TrackStart(static_cast<int>(track)));
    std::cout << "\nseconds " << info.DiscLength() << '\n';
    for (uint32_t track = 1; track <= count; ++track) {
        const int number = static_cast<int>(track);
        // The drive gives the last track one frame short; the playing time counts it.
        const int length = TCDInfo::MsfToFrames(info.TrackLength(number)) + (track == count ? 1 : 0);
        std::cout << "track " << track << ' ' << TCDInfo::MsfToFrames(info.TrackStart(number)) << ' '
                  << PlayingTime(length) << ' ' << (info.TrackIsAudio(number) ? "audio" : "data") << '\n';
    }
    return 0;
}

const CommandRegistration tocCommand(
    "toc", "rova toc [--drive N]\n  Print the CDDB disc id, track offsets, playing time and tracks of the CD in drive N (default 0).",
    PrintToc);

}  // namespace

}  // namespace rova::cli
