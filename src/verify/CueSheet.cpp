#include "verify/CueSheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "verify/TrackVerdict.h"

namespace rova::verify {

namespace {

// A cue sheet has no escapes: a double quote would end the text, a line break the command.
std::string Quoted(std::string text) {
    for (char& c : text) {
        if (c == '"') c = '\'';
        else if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return "\"" + text + "\"";
}

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}


}  // namespace

std::string CueFileType(const std::string& fileName) {
    const std::string lower = LowerCase(fileName);
    if (EndsWith(lower, ".mp3")) return "MP3";
    if (EndsWith(lower, ".aif") || EndsWith(lower, ".aiff")) return "AIFF";
    return "WAVE";
}

std::string WriteCueSheet(const CueSheetInput& input) {
    std::string text = "REM DISCID " + Hex8(input.cddbId) + "\n";
    if (!input.date.empty()) text += "REM DATE " + Quoted(input.date) + "\n";
    text += "PERFORMER " + Quoted(input.performer) + "\n";
    text += "TITLE " + Quoted(input.title) + "\n";
    const CueTrackEntry* previous = nullptr;
    int32_t previousStart = 0;
    for (const auto& entry : input.tracks) {
        const std::optional<size_t> index = input.toc.IndexOf(entry.number);
        const DiscTocTrack* track = index ? &input.toc.tracks[*index] : nullptr;
        const int32_t pregap = track ? track->pregap : 0;
        // The pregap is at the end of the previous file only when that file holds the track before.
        const bool pregapInPreviousFile = previous && pregap > 0 && *index > 0 &&
                                          input.toc.tracks[*index - 1].number == previous->number;
        const std::string file = "FILE " + Quoted(entry.fileName) + " " + CueFileType(entry.fileName) + "\n";
        if (!pregapInPreviousFile) text += file;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", entry.number);
        text += std::string("  TRACK ") + number + " AUDIO\n";
        text += "    TITLE " + Quoted(entry.title) + "\n";
        text += "    PERFORMER " + Quoted(entry.performer) + "\n";
        if (pregapInPreviousFile)
            text += "    INDEX 00 " + SectorTime(track->start - pregap - previousStart) + "\n" + file;
        else if (pregap > 0)
            text += "    PREGAP " + SectorTime(pregap) + "\n";
        text += "    INDEX 01 00:00:00\n";
        previous = &entry;
        previousStart = track ? track->start : 0;
    }
    return text;
}

}  // namespace rova::verify
