// rova rip: rips tracks of a CD into MP3, Ogg Vorbis, WAV, FLAC or Opus files as the window's ripper does,
// optionally with an M3U playlist.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "audio/ACS_CDROM.h"
#include "audio/RipMessages.h"
#include "audio/RipNaming.h"
#include "audio/RipSession.h"
#include "cli/Command.h"
#include "cli/RipCddbLookup.h"
#include "cli/RipOptions.h"
#include "CdDriveList.h"
#include "verify/DriveToc.h"
#include "verify/RipVerifier.h"
#include "platform/SignalWatch.h"
#include "tags/RipReplayGain.h"

namespace rova::cli {

namespace {

const char* const kDefaultTitle = "Titel";

std::string TitleOf(const RipOptions& options, int track) {
    const size_t index = static_cast<size_t>(track - 1);
    return index < options.titles.size() && !options.titles[index].empty() ? options.titles[index]
                                                                           : kDefaultTitle;
}

// A text of the window's on one line of the terminal.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (c != '\r') line += c == '\n' ? ' ' : c;
    return line;
}

// The track's line on stdout; after a test read it also holds the test read's CRC32.
std::string ResultLine(const verify::RipTrackReport& track) {
    std::string line = verify::TrackResultLine(track.number, track.copy, track.verdict);
    if (track.testCrc32) line += " test-crc32 " + verify::Hex8(*track.testCrc32);
    return line;
}

RipSessionSettings SessionSettings(const RipOptions& options, const std::vector<int>& tracks) {
    RipSessionSettings settings;
    for (int track : tracks) settings.tracks.push_back({track, TitleOf(options, track)});
    settings.format = options.format;
    settings.tags = {options.album,   options.artist,    options.year,    options.bitrate,
                     options.quality, options.flacLevel, options.opusKbps, options.cover};
    settings.folder = options.outDir;
    settings.playlist = options.playlist;
    settings.jobs = options.jobs;
    return settings;
}

// What the rip tells on the terminal while it runs, and what is left to tell at its end.
class RipReport {
public:
    explicit RipReport(const RipOptions& options) : FOptions(options), FShowProgress(isatty(STDERR_FILENO)) {}

    RipSessionEvents Events() {
        RipSessionEvents events;
        events.progress = [this](const RipProgress& now) { ShowProgress(now); };
        events.trackFinished = [this](int track, int unreadable) {
            if (!unreadable) return;
            Tell("rova: " + OneLine(UnreadableSectorsText(track, unreadable)));
            FAllComplete = false;
        };
        events.trackFailed = [this](int track, const std::string& error, bool endsRip) {
            FAllComplete = false;
            if (endsRip) {
                if (FEndingError.empty()) FEndingError = error;
                return;
            }
            Tell("rova: Track " + std::to_string(track) + ": " + error);
        };
        events.trackCancelled = [this](int track) {
            FCancelledFile = RipFileName(track, TitleOf(FOptions, track), FOptions.format);
        };
        events.dataTrack = [this](int) {
            return FOptions.forceData ? DataTrackAnswer::Ignore : DataTrackAnswer::Abort;
        };
        return events;
    }

    // The exit code of the rip that ended with `summary`.
    int Close(const RipSummary& summary) {
        EndProgressLine();
        if (!FEndingError.empty()) return Fail(FEndingError);
        if (summary.stopped) TellStopped(summary.notFinished);
        if (summary.refusedDataTrack && !summary.stopped)
            return Fail(DataTrackText(summary.refusedDataTrack) + " (--force-data rippt sie trotzdem)");
        if (!summary.playlistError.empty()) Tell("rova: " + summary.playlistError);
        if (!summary.coverNote.empty()) Tell("rova: " + summary.coverNote);
        return FAllComplete && !summary.stopped && summary.playlistError.empty() ? 0 : 1;
    }

private:
    void TellStopped(int notFinished) {
        if (notFinished == 1 && !FCancelledFile.empty())
            Tell("rova: abgebrochen, " + FCancelledFile +
                 " ist nicht fertig geworden; die angefangene Datei ist gelöscht.");
        else
            Tell("rova: abgebrochen, " + std::to_string(notFinished) +
                 " Tracks sind nicht fertig geworden; ihre angefangenen Dateien sind gelöscht.");
    }

    void ShowProgress(const RipProgress& now) {
        if (!FShowProgress) return;
        FProgressShown = true;
        std::fprintf(stderr, "\rTrack %d: %3d %%, gesamt %3d %%", now.track, now.trackPercent,
                     now.wholePercent);
        std::fflush(stderr);
    }

    void EndProgressLine() {
        if (!FProgressShown) return;
        FProgressShown = false;
        std::fputc('\n', stderr);
    }

    void Tell(const std::string& line) {
        EndProgressLine();
        std::cerr << line << '\n';
    }

    const RipOptions& FOptions;
    const bool FShowProgress;
    bool FProgressShown = false;
    bool FAllComplete = true;
    std::string FEndingError;  // a folder that takes no file: told alone
    std::string FCancelledFile;
};

int Rip(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    RipCddbRequest cddb;
    if (std::string error = ExtractRipCddbOptions(args, cddb); !error.empty()) return Fail(error);
    RipOptions options;
    if (std::string error = ParseRipOptions(args, options); !error.empty()) return Fail(error);
    if (!std::filesystem::is_directory(options.outDir))
        return Fail(OneLine(kRipFolderMissingText) + " (" + options.outDir + ")");

    TComponent owner;
    TCDIn* cd = new TCDIn(&owner);
    const int driveCount = cd->DriveCount();
    if (options.drive >= driveCount)
        return Fail("Laufwerk " + std::to_string(options.drive) + " gibt es nicht (" +
                    std::to_string(driveCount) + " CD-Laufwerke gefunden).");
    cd->SetCurrentDrive(options.drive);
    const int trackCount = cd->TrackCount();
    if (trackCount <= 0)
        return Fail("Im Laufwerk " + std::to_string(options.drive) + " liegt keine lesbare CD.");
    if (cddb.wanted)
        if (std::string error = FillRipOptionsFromCddb(cddb, trackCount, options); !error.empty())
            return Fail(error);
    // After the lookup, so that titles from the server are checked like typed ones.
    for (const std::string& title : options.titles)
        if (HasForbiddenFileNameChar(title))
            return Fail("Titel \"" + title +
                        "\": Folgenden Zeichen dürfen nicht verwendet werden: \\ / : * ? \" < > |");
    if (static_cast<int>(options.titles.size()) > trackCount)
        return Fail("--titles nennt " + std::to_string(options.titles.size()) + " Titel, die CD hat nur " +
                    std::to_string(trackCount) + " Tracks.");
    std::vector<int> tracks;
    if (std::string error = ResolveTrackList(options.trackList, trackCount, tracks); !error.empty())
        return Fail(error);

    cd->SetReadOffset(options.readOffset);
    RipReport report(options);
    const RipSessionSettings settings = SessionSettings(options, tracks);
    verify::TRipVerifier verifier(settings, verify::ReadDriveToc(cd::DriveLetter(options.drive)),
                                  std::string(1, cd::DriveLetter(options.drive)) + ": " + cd->DriveName(),
                                  options.readOffset);
    if (options.test) {
        try {
            verifier.ReadTestCopies(*cd);
        } catch (const std::exception& e) {
            return Fail(std::string("Testlesen: ") + e.what());
        }
    }
    RipSessionEvents events = report.Events();
    verifier.Watch(events);
    tags::TRipReplayGain replayGain(settings);
    if (!options.noReplayGain) replayGain.Watch(events);
    RipSession session(*cd, settings, events);
    // Ctrl+C or SIGTERM stops the rip as the window's "Abbrechen" does.
    const SignalWatch interrupts({SIGINT, SIGTERM}, [&session] { session.Cancel(); });
    const RipSummary summary = session.Run();
    // The checksum lookup and the records that follow need none of the reading's memory.
    cd->EndRip();
    int exitCode = report.Close(summary);
    for (const std::string& error : replayGain.WriteTags()) {
        std::cerr << "rova: " << error << '\n';
        exitCode = 1;
    }
    if (summary.stopped) return exitCode;
    const std::vector<verify::RipTrackReport> verified = verifier.Finish();
    for (const verify::RipTrackReport& track : verified) std::cout << ResultLine(track) << '\n';
    std::cout.flush();
    for (const verify::RipTrackReport& track : verified)
        if (track.TestDiffers()) {
            std::cerr << "rova: Titel " << track.number
                      << ": Test- und Kopie-CRC32 sind verschieden, das Laufwerk hat den Titel nicht zweimal gleich "
                         "gelesen.\n";
            exitCode = 1;
        }
    if (std::string error = verifier.WriteLogAndCue(); !error.empty()) return Fail(error);
    return exitCode;
}

const CommandRegistration ripCommand("rip", std::string(kRipUsage) + "\n" + RipCddbUsage(), Rip);

}  // namespace

}  // namespace rova::cli
