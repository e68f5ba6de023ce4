#include "audio/OutputFormat.h"

#include <array>
#include <cctype>
#include <filesystem>

#include "audio/ACS_Flac.h"
#include "audio/ACS_LAME.h"
#include "audio/ACS_Opus.h"
#include "audio/ACS_Vorbis.h"
#include "audio/ACS_Wave.h"

namespace rova {

namespace {

struct FormatRow {
    OutputFormat format;
    const char* extension;
    const char* optionWord;
    const char* displayName;
    const char* playlistPrefix;
    bool encodes;  // the sink compresses: work that several sinks at once can share out
    TACSFileOut* (*createSink)(TComponent* owner);
};

template <class Sink>
TACSFileOut* Create(TComponent* owner) {
    return new Sink(owner);
}

// In the order of the values.
constexpr std::array<FormatRow, 5> kFormats{{
    {OutputFormat::Mp3, "mp3", "mp3", "MP3", "MP3 ", true, Create<TMP3Out>},
    {OutputFormat::OggVorbis, "ogg", "ogg", "Ogg Vorbis", "OGG ", true, Create<TVorbisOut>},
    {OutputFormat::Wav, "wav", "wav", "WAV", "WAVE ", false, Create<TWaveOut>},
    {OutputFormat::Flac, "flac", "flac", "FLAC", "FLAC ", true, Create<TFlacOut>},
    {OutputFormat::Opus, "opus", "opus", "Opus", "OPUS ", true, Create<TOpusOut>},
}};

const FormatRow& Row(OutputFormat format) {
    return kFormats[static_cast<size_t>(format)];
}

}  // namespace

const char* FileExtension(OutputFormat format) {
    return Row(format).extension;
}

const char* OptionWord(OutputFormat format) {
    return Row(format).optionWord;
}

const char* DisplayName(OutputFormat format) {
    return Row(format).displayName;
}

const char* PlaylistPrefix(OutputFormat format) {
    return Row(format).playlistPrefix;
}

bool Encodes(OutputFormat format) {
    return Row(format).encodes;
}

int WindowIndex(OutputFormat format) {
    return static_cast<int>(format);
}

TACSFileOut* CreateFileSink(OutputFormat format, TComponent* owner) {
    return Row(format).createSink(owner);
}

std::optional<OutputFormat> FormatOfWindowIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kFormats.size())) return std::nullopt;
    return kFormats[static_cast<size_t>(index)].format;
}

std::optional<OutputFormat> FormatOfOptionWord(const std::string& word) {
    for (const FormatRow& row : kFormats)
        if (word == row.optionWord) return row.format;
    return std::nullopt;
}

std::optional<OutputFormat> FormatOfFileName(const std::string& fileName) {
    std::string extension = std::filesystem::path(fileName).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const FormatRow& row : kFormats)
        if (extension == std::string(".") + row.extension) return row.format;
    return std::nullopt;
}

std::string OptionWordsText() {
    std::string text;
    for (size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0) text += i + 1 == kFormats.size() ? " oder " : ", ";
        text += kFormats[i].optionWord;
    }
    return text;
}

}  // namespace rova
