// rova record: records from a capture device into a WAV, MP3, Ogg Vorbis, FLAC or Opus file through the
// sources and sinks the window uses, with the window's defaults; Ctrl+C ends the recording and
// the file is finished properly.
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "audio/ACS_Audio.h"
#include "audio/ACS_DXAudio.h"
#include "audio/ACS_Flac.h"
#include "audio/ACS_Opus.h"
#include "audio/ACS_Wave.h"
#include "audio/CaptureLossNotice.h"
#include "audio/Mp3BitRates.h"
#include "audio/OutputFormat.h"
#include "audio/RecordSession.h"
#include "cli/Command.h"
#include "cli/EncoderOptions.h"
#include "cli/OptionWords.h"
#include "platform/MainThread.h"
#include "platform/SignalWatch.h"

namespace rova::cli {

namespace {

const char* const kUsage =
    "rova record --out FILE [--format wav|mp3|ogg|flac|opus] [--kind wave|ds] [--device N] [--seconds N]\n"
    "            [--rate 44100|48000] [--bitrate KBPS] [--quality 10..100] [--flac-level 0..8]\n"
    "            [--opus-bitrate 6..510] [--title T] [--artist A] [--album B] [--year Y] [--track N]\n"
    "            [--comment C]\n"
    "  Record 16-bit stereo from capture device N (see rova devices) into FILE; the format follows\n"
    "  the file's extension unless given (MP3 otherwise). Without --seconds it records until Ctrl+C.";

struct RecordOptions {
    std::string out;
    std::string formatWord;
    OutputFormat format = OutputFormat::Mp3;
    std::string kind = "wave";
    int device = 0;
    int seconds = -1;  // no limit
    int rate = 44100;
    int bitrate = 128;
    int quality = 40;
    int flacLevel = TFlacOut::kDefaultLevel;
    int opusKbps = TOpusOut::kDefaultBitRate / 1000;
    std::string title, artist, album, year, track = "01", comment;
};

bool ParseNumber(const std::string& text, int& number) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

// Returns an error text, empty when all is well.
std::string ParseOptions(const std::vector<std::string>& args, RecordOptions& o) {
    const std::map<std::string, std::string*> texts = {
        {"--out", &o.out},     {"--format", &o.formatWord}, {"--kind", &o.kind},
        {"--title", &o.title}, {"--artist", &o.artist},     {"--album", &o.album},
        {"--year", &o.year},   {"--track", &o.track},       {"--comment", &o.comment}};
    const std::map<std::string, int*> numbers = {{"--device", &o.device},
                                                 {"--seconds", &o.seconds},
                                                 {"--rate", &o.rate},
                                                 {"--bitrate", &o.bitrate},
                                                 {"--quality", &o.quality}};
    const std::map<std::string, std::pair<std::string (*)(const std::string&, int&), int*>> encoderNumbers = {
        {"--flac-level", {ParseFlacLevel, &o.flacLevel}}, {"--opus-bitrate", {ParseOpusKbps, &o.opusKbps}}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string name = args[i].substr(0, args[i].find('='));
        std::string value;
        if (!TakeOptionValue(args, i, value))
            return "\"" + name + "\" erwartet einen Wert (siehe rova --help)";
        if (auto text = texts.find(name); text != texts.end())
            *text->second = value;
        else if (auto number = numbers.find(name); number != numbers.end()) {
            if (!ParseNumber(value, *number->second))
                return name + " erwartet eine ganze Zahl, nicht \"" + value + "\"";
        } else if (auto encoder = encoderNumbers.find(name); encoder != encoderNumbers.end()) {
            const auto [parse, target] = encoder->second;
            if (std::string error = parse(value, *target); !error.empty()) return error;
        } else
            return "unbekannte Angabe \"" + name + "\" (siehe rova --help)";
    }
    if (o.out.empty()) return "Bitte die Zieldatei angeben! (--out DATEI)";
    if (o.formatWord.empty())
        o.format = FormatOfFileName(o.out).value_or(OutputFormat::Mp3);
    else if (const auto format = FormatOfOptionWord(o.formatWord))
        o.format = *format;
    else
        return "--format erwartet " + OptionWordsText();
    if (o.kind != "wave" && o.kind != "ds") return "--kind erwartet wave oder ds";
    if (o.seconds == 0)
        return "--seconds erwartet eine Aufnahmedauer über 0 (ohne --seconds läuft die Aufnahme bis Strg+C)";
    if (o.rate != 44100 && o.rate != 48000) return "--rate erwartet 44100 oder 48000";
    if (o.quality < 10 || o.quality > 100) return "--quality erwartet 10 bis 100";
    if (TMP3BitRate unused; !OfferedMp3BitRate(o.bitrate, unused))
        return "--bitrate " + std::to_string(o.bitrate) + " gibt es nicht (" + OfferedMp3BitRatesText() + ")";
    return {};
}

// The capture source of the chosen kind in 16-bit stereo, owned by `owner`.
TACSCaptureInput* CreateSource(TComponent& owner, const RecordOptions& o) {
    TACSCaptureInput* source = nullptr;
    if (o.kind == "ds")
        source = new TDXAudioIn(&owner);
    else
        source = new TAudioIn(&owner);
    source->SetInBitsPerSample(16);
    source->SetInChannels(2);
    ApplyCapture(*source, {o.device, o.rate, o.seconds});
    return source;
}

// "\r00:01:05  11466752 Bytes" on stderr, at most every half second.
class ProgressLine {
public:
    explicit ProgressLine(const TACSInput& source) : FSource(source), FShown(isatty(STDERR_FILENO)) {}
    ~ProgressLine() {
        if (FPrinted) std::fputc('\n', stderr);
    }
    bool Shown() const { return FShown; }
    void Update() {
        const auto now = std::chrono::steady_clock::now();
        if (!FShown || now - FLast < std::chrono::milliseconds(500)) return;
        FLast = now;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - FStart).count();
        std::fprintf(stderr, "\r%02lld:%02lld:%02lld  %lld Bytes", static_cast<long long>(seconds / 3600),
                     static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                     static_cast<long long>(FSource.Position()));
        std::fflush(stderr);
        FPrinted = true;
    }

private:
    const TACSInput& FSource;
    const bool FShown;
    bool FPrinted = false;
    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point FLast{};
};

int Record(const std::vector<std::string>& args) {
    RecordOptions options;
    if (std::string error = ParseOptions(args, options); !error.empty()) return Fail(error);

    TComponent owner;
    TACSInput* source = CreateSource(owner, options);
    TACSFileOut* sink = CreateFileSink(options.format, &owner);
    sink->SetInput(source);
    std::string failure;
    TRecordSession session({{}, [&](const QString& text) { failure = text.toStdString(); }, {}});
    session.Watch(*sink);

    // The main thread sleeps in the event loop until the recording ends (a polling wait would cost
    // CPU all through a long recording): the sink's calls onto the main thread arrive as events,
    // and so does Ctrl+C; the progress line, when shown, is refreshed by a timer.
    {
        const SignalWatch interrupts({SIGINT, SIGTERM}, [&] { session.Stop(); });
        ProgressLine progress(*source);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { progress.Update(); });
        if (progress.Shown()) tick.start(100);
        if (session.Start(*sink, options.out,
                          {options.title, options.artist, options.album, options.comment, options.year,
                           options.track, options.bitrate, options.quality, options.flacLevel, options.opusKbps}))
            PumpUntilNotified([&] { return !session.Running(); });
    }
    if (const std::string lost = CaptureLossNotice(source); !lost.empty()) std::fprintf(stderr, "%s\n", lost.c_str());
    if (const auto* wave = dynamic_cast<const TWaveOut*>(sink))
        if (const std::string notice = wave->ContinuationNotice(); !notice.empty())
            std::fprintf(stderr, "%s\n", notice.c_str());
    return failure.empty() ? 0 : Fail(failure);
}

const CommandRegistration recordCommand("record", kUsage, Record);

}  // namespace

}  // namespace rova::cli
