// rova toc: the table of contents and CDDB disc id of the CD in one drive.
#include <cstdio>
#include <iostream>

#include "CdDriveList.h"
#include "cddb/CDInfo.h"
#include "cli/Command.h"

namespace rova::cli {

namespace {

bool ParseDriveIndex(const std::string& text, int& index) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    index = std::stoi(text);
    return index < 26;
}

std::string PlayingTime(int frames) {
    const int seconds = frames / 75;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

int PrintToc(const std::vector<std::string>& args) {
    int drive = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--drive" && i + 1 < args.size())
            value = args[++i];
        else if (args[i].rfind("--drive=", 0) == 0)
            value = args[i].substr(8);
        else
            return Fail("unbekannte Angabe \"" + args[i] + "\" (Aufruf: rova toc [--drive N])");
        if (!ParseDriveIndex(value, drive)) return Fail("--drive erwartet eine Laufwerksnummer von 0 bis 25");
    }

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
