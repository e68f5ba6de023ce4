#include "audio/RipNaming.h"

#include <cstdio>
#include <string_view>

namespace rova {

namespace {

constexpr std::string_view kForbiddenChars = "\\/:*?\"<>|";

std::string WithoutForbiddenChars(std::string name) {
    for (char& c : name)
        if (kForbiddenChars.find(c) != std::string_view::npos) c = '-';
    return name;
}

}  // namespace

const char* const kRipComment = "Ripped with Rova Recorder";

std::string RipTrackPrefix(int track) {
    char text[16];
    std::snprintf(text, sizeof text, track <= 9 ? "0%d " : "%d ", track);
    return text;
}

std::string RipFileName(int track, const std::string& title, OutputFormat format) {
    return RipTrackPrefix(track) + title + "." + FileExtension(format);
}

bool HasForbiddenFileNameChar(const std::string& text) {
    return text.find_first_of(kForbiddenChars) != std::string::npos;
}

float RipVorbisQuality(int setting) {
    const float quality = static_cast<float>(setting) / 100.0f;
    return quality == 1.0f ? 0.9f : quality;
}

std::vector<std::string> RipVorbisComments(int track, const std::string& title, const std::string& artist,
                                           const std::string& album, const std::string& year) {
    return {"ARTIST=" + artist,
            "TITLE=" + title,
            "ALBUM=" + album,
            "TRACKNUMBER=" + RipTrackPrefix(track),
            std::string("DESCRIPTION=") + kRipComment,
            "DATE=" + year};
}

std::string RipPlaylistFileName(OutputFormat format, const std::string& album, const std::string& artist) {
    return PlaylistPrefix(format) + std::string("Playlist ") + WithoutForbiddenChars(album + " " + artist + ".m3u");
}

std::string RipRecordFileName(const std::string& album, const char* extension) {
    return WithoutForbiddenChars((album.empty() ? std::string("Rip") : album) + "." + extension);
}

std::string RipPlaylistText(const std::vector<std::string>& fileNames) {
    std::string text;
    for (const std::string& name : fileNames) text += name + "\r\n";
    return text;
}

}  // namespace rova
