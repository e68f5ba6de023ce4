#pragma once
// The formats a recording or a rip is written in, with what belongs to each: the file extension,
// the word `rova` takes for it, its name for people, a rip's playlist name, and the file sink that writes it. The
// values are the positions of the window's format choices; formats added later follow them.
#include <optional>
#include <string>

#include "audio/ACS_Classes.h"

namespace rova {

enum class OutputFormat { Mp3 = 0, OggVorbis = 1, Wav = 2, Flac = 3, Opus = 4 };

// "mp3", "ogg", "wav", "flac", "opus": without the dot.
const char* FileExtension(OutputFormat format);
// The format's name in a rip's log: "MP3", "Ogg Vorbis", "WAV", "FLAC", "Opus".
const char* DisplayName(OutputFormat format);
// The value of rova's --format.
const char* OptionWord(OutputFormat format);
// What a rip's playlist name begins with: "MP3 ", "OGG ", "WAVE ".
const char* PlaylistPrefix(OutputFormat format);
// True when the sink compresses, work that several sinks at once can share out.
bool Encodes(OutputFormat format);
// The position of the format's choice in the window.
int WindowIndex(OutputFormat format);
// A new file sink for the format, owned by `owner`.
TACSFileOut* CreateFileSink(OutputFormat format, TComponent* owner);

// The format at a position of the window's choice; none for any other position.
std::optional<OutputFormat> FormatOfWindowIndex(int index);
std::optional<OutputFormat> FormatOfOptionWord(const std::string& word);
// The format a file name's extension (any case) names; none for other extensions.
std::optional<OutputFormat> FormatOfFileName(const std::string& fileName);
// The option words for a message: "mp3, ogg, wav, flac oder opus".
std::string OptionWordsText();

}  // namespace rova
