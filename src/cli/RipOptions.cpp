#include "cli/RipOptions.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <thread>

#include "audio/CdReadOffset.h"
#include "audio/Mp3BitRates.h"
#include "audio/OutputFormat.h"
#include "cli/EncoderOptions.h"
#include "cli/OptionWords.h"

namespace rova::cli {

namespace {

bool ParseInt(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

constexpr int kMaxRipJobs = 64;

// Each handler stores its value and returns an error text, empty when the value is fine.
using ValueHandler = std::function<std::string(RipOptions&, const std::string&)>;
struct ValueOption {
    const char* name;
    ValueHandler store;
};
struct FlagOption {
    const char* name;
    bool RipOptions::*field;
};

const ValueOption kValueOptions[] = {
    {"--drive", [](RipOptions& o, const std::string& v) { return ParseDriveNumber(v, o.drive); }},
    {"--tracks",
     [](RipOptions& o, const std::string& v) {
         o.trackList = v;
         return std::string();
     }},
    {"--out",
     [](RipOptions& o, const std::string& v) {
         o.outDir = v;
         return std::string();
     }},
    {"--format",
     [](RipOptions& o, const std::string& v) {
         const std::optional<OutputFormat> format = FormatOfOptionWord(v);
         if (format) o.format = *format;
         return format ? "" : "--format erwartet " + OptionWordsText();
     }},
    {"--bitrate",
     [](RipOptions& o, const std::string& v) {
         TMP3BitRate unused;
         const bool known = ParseInt(v, o.bitrate) && OfferedMp3BitRate(o.bitrate, unused);
         return known ? "" : "--bitrate erwartet eine dieser Bitraten: " + OfferedMp3BitRatesText();
     }},
    {"--quality",
     [](RipOptions& o, const std::string& v) {
         return ParseInt(v, o.quality) && o.quality >= 10 && o.quality <= 100
                    ? ""
                    : "--quality erwartet eine Zahl von 10 bis 100";
     }},
    {"--flac-level", [](RipOptions& o, const std::string& v) { return ParseFlacLevel(v, o.flacLevel); }},
    {"--opus-bitrate", [](RipOptions& o, const std::string& v) { return ParseOpusKbps(v, o.opusKbps); }},
    {"--album",
     [](RipOptions& o, const std::string& v) {
         o.album = v;
         return std::string();
     }},
    {"--artist",
     [](RipOptions& o, const std::string& v) {
         o.artist = v;
         return std::string();
     }},
    {"--year",
     [](RipOptions& o, const std::string& v) {
         o.year = v;
         const bool digits = v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
         return digits ? "" : "--year erwartet eine Jahreszahl aus höchstens vier Ziffern";
     }},
    {"--jobs",
     [](RipOptions& o, const std::string& v) {
         return ParseInt(v, o.jobs) && o.jobs >= 1 && o.jobs <= kMaxRipJobs
                    ? ""
                    : "--jobs erwartet eine Zahl von 1 bis " + std::to_string(kMaxRipJobs);
     }},
    {"--offset",
     [](RipOptions& o, const std::string& v) {
         const std::string digits = v.starts_with('+') ? v.substr(1) : v;
         return ParseInt(digits, o.readOffset) && o.readOffset >= -kMaxReadOffset && o.readOffset <= kMaxReadOffset
                    ? ""
                    : "--offset erwartet den Leseversatz des Laufwerks in Samples, eine Zahl von -" +
                          std::to_string(kMaxReadOffset) + " bis +" + std::to_string(kMaxReadOffset) +
                          " (rova offset findet ihn)";
     }},
    {"--titles",
     [](RipOptions& o, const std::string& v) {
         o.titles = Split(v, '|');
         return std::string();
     }},
};

const FlagOption kFlagOptions[] = {
    {"--playlist", &RipOptions::playlist},
    {"--force-data", &RipOptions::forceData},
    {"--test", &RipOptions::test},
    {"--no-replaygain", &RipOptions::noReplayGain},
};

}  // namespace

int DefaultRipJobs() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

const char* const kRipUsage =
    "rova rip [--drive N] --tracks LIST --out DIR [--format mp3|ogg|wav|flac|opus] [--bitrate KBPS]\n"
    "         [--quality 10..100] [--flac-level 0..8] [--opus-bitrate 6..510]\n"
    "         [--album A] [--artist B] [--year Y] [--titles \"T1|T2|...\"] [--playlist] [--force-data]\n"
    "         [--jobs N] [--offset N] [--test] [--no-replaygain]\n"
    "  Rip tracks of the CD in drive N (default 0) into DIR as \"01 Titel.mp3\" ... ; LIST like 1,3-5 or "
    "all.\n"
    "  The disc is read once, in order; N tracks are encoded at once (default: one\n"
    "  per processor core; --jobs 1 reads and encodes track after track, as WAV files are always written).\n"
    "  --offset N shifts the audio by the drive's read offset (samples, see rova offset); --test reads\n"
    "  each track twice and compares the CRC32s. Prints one line per track with its checksums and\n"
    "  AccurateRip verdict and writes a log and a cue sheet beside the files.\n"
    "  MP3, Ogg, FLAC and Opus files get ReplayGain values of the track and the album (Opus: R128 gains),\n"
    "  measured as the disc is read; --no-replaygain leaves them out.";

std::string ParseRipOptions(const std::vector<std::string>& args, RipOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const std::string name = word.substr(0, word.find('='));
        const auto flag =
            std::ranges::find_if(kFlagOptions, [&](const FlagOption& f) { return word == f.name; });
        if (flag != std::end(kFlagOptions)) {
            options.*(flag->field) = true;
            continue;
        }
        const auto option =
            std::ranges::find_if(kValueOptions, [&](const ValueOption& o) { return name == o.name; });
        if (option == std::end(kValueOptions))
            return "unbekannte Angabe \"" + word + "\" (siehe rova --help)";
        std::string value;
        if (!TakeOptionValue(args, i, value)) return name + " braucht einen Wert";
        if (std::string error = option->store(options, value); !error.empty()) return error;
    }
    if (options.trackList.empty()) return "--tracks fehlt (zum Beispiel --tracks 1,3-5 oder --tracks all)";
    if (options.outDir.empty()) return "Bitte das Zielverzeichnis angeben! (--out)";
    return "";
}

std::string ResolveTrackList(const std::string& list, int trackCount, std::vector<int>& tracks) {
    std::set<int> chosen;
    if (list == "all") {
        for (int track = 1; track <= trackCount; ++track) chosen.insert(track);
    } else {
        for (const std::string& part : Split(list, ',')) {
            const size_t dash = part.find('-');
            int first = 0;
            int last = 0;
            const bool valid = dash == std::string::npos ? ParseInt(part, first) && (last = first, true)
                                                         : ParseInt(part.substr(0, dash), first) &&
                                                               ParseInt(part.substr(dash + 1), last);
            if (!valid || first > last)
                return "--tracks: \"" + part + "\" ist keine Tracknummer und kein Bereich";
            if (first < 1 || last > trackCount)
                return "--tracks: \"" + part + "\" liegt außerhalb der CD (Tracks 1 bis " +
                       std::to_string(trackCount) + ")";
            for (int track = first; track <= last; ++track) chosen.insert(track);
        }
    }
    tracks.assign(chosen.begin(), chosen.end());
    return "";
}

}  // namespace rova::cli
