// rova rip: rips tracks of a CD into MP3, Ogg Vorbis or WAV files as the window's ripper does,
// optionally with an M3U playlist.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "audio/ACS_CDROM.h"
#include "audio/RipNaming.h"
#include "audio/RipTrackSetup.h"
#include "cli/Command.h"
#include "cli/ParallelRip.h"
#include "cli/RipCddbLookup.h"
#include "cli/RipOptions.h"
#include "cli/RipSink.h"
#include "cli/SinkRunWatch.h"
#include "platform/MainThread.h"
#include "platform/SignalWatch.h"

namespace rova::cli {

namespace {

const char* const kDefaultTitle = "Titel";

// The one sink of the rip, set up anew for every track; sleeps in the event loop until the track's
// run has ended. Ctrl+C or SIGTERM (`interrupts`) stops the current track as the window's stop
// button does it.
class TrackRipper {
public:
    TrackRipper(TCDIn& cd, const RipOptions& options, const SignalWatch& interrupts)
        : FInterrupts(interrupts), FRipSink(FOwner, options), FSink(&FRipSink.Sink()), FRun(*FSink, ReadRipFailure) {
        FSink->SetInput(&cd);
        if (isatty(STDERR_FILENO))
            FSink->OnProgress = [this](TComponent*) {
                std::fprintf(stderr, "\r%s: %3d %%", FCurrentName.c_str(), FSink->Progress());
                std::fflush(stderr);
            };
    }

    // Returns the error of the track's run, empty when the file is complete.
    std::string Rip(int track, const std::string& title, const std::string& path) {
        FCurrentName = std::filesystem::path(path).filename().string();
        FRipSink.PrepareTrack(track, title, path);
        FRun.Start();
        bool stopSent = false;
        PumpUntilNotified([&] {
            if (FInterrupts.Arrived() && !stopSent) {
                FSink->Stop();
                stopSent = true;
            }
            return FRun.RunOver();
        });
        if (FSink->OnProgress) std::fputc('\n', stderr);
        return FRun.TakeFailure();
    }
    // The last track's failure leaves no chance for the others (a folder that takes no file).
    bool FailureEndsRip() const { return FRun.FailureEndsAll(); }

private:
    const SignalWatch& FInterrupts;
    TComponent FOwner;
    RipSink FRipSink;
    TACSFileOut* FSink;
    SinkRunWatch FRun;
    std::string FCurrentName;
};

std::string TitleOf(const RipOptions& options, int track) {
    const size_t index = static_cast<size_t>(track - 1);
    return index < options.titles.size() && !options.titles[index].empty() ? options.titles[index]
                                                                           : kDefaultTitle;
}

// Writes the playlist of the ripped files; false when it cannot be written.
bool WritePlaylist(const RipOptions& options, const std::vector<std::string>& rippedFiles) {
    const std::string extension = RipExtension(options);
    const auto path =
        std::filesystem::path(options.outDir) / RipPlaylistFileName(extension, options.album, options.artist);
    const bool written = WriteRipPlaylistFile(path.string(), rippedFiles);
    if (!written)
        std::cerr << "rova: Die Playlist " << path.string() << " konnte nicht geschrieben werden.\n";
    return written;
}

std::string DataTrackMessage(int track) {
    return "Track Nr. " + std::to_string(track) +
           " als Daten- und nicht als Audio- Spur erkannt! (--force-data rippt sie trotzdem)";
}

// --jobs N above 1: the tracks are read in turn and encoded N at a time; a stopped rip keeps only
// the files that were finished.
int RipWithEncodersAtOnce(TCDIn& cd, const RipOptions& options, const std::vector<int>& tracks,
                          const SignalWatch& interrupts) {
    // As track after track, the tracks before a data track are ripped, then the rip ends there.
    std::vector<RipTrackJob> jobs;
    int dataTrack = 0;
    for (int track : tracks) {
        if (cd.TrackInfo(track).IsData && !options.forceData) {
            dataTrack = track;
            break;
        }
        const std::string title = TitleOf(options, track);
        const auto path =
            std::filesystem::path(options.outDir) / RipFileName(track, title, RipExtension(options));
        jobs.push_back({track, title, path.string()});
    }
    const std::vector<RipTrackResult> results = RipTracksInParallel(cd, options, jobs, interrupts.Flag());
    for (const RipTrackResult& result : results)
        if (result.endsRip) return Fail(result.error);
    std::vector<std::string> rippedFiles;
    bool allComplete = true;
    int unfinished = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const RipTrackResult& result = results[i];
        if (!result.error.empty())
            std::cerr << "rova: Track " << jobs[i].track << ": " << result.error << '\n';
        if (!result.complete) {
            allComplete = false;
            unfinished += result.interrupted && result.error.empty() ? 1 : 0;
            continue;
        }
        if (result.unreadableSectors) {
            std::cerr << "rova: Track " << jobs[i].track << ": " << result.unreadableSectors
                      << " Sektoren waren auch nach Wiederholungen nicht lesbar.\n";
            allComplete = false;
        }
        rippedFiles.push_back(std::filesystem::path(jobs[i].path).filename().string());
    }
    if (unfinished)
        std::cerr << "rova: abgebrochen, " << unfinished
                  << " Tracks sind nicht fertig geworden; ihre angefangenen Dateien sind gelöscht.\n";
    if (dataTrack && !interrupts.Arrived()) return Fail(DataTrackMessage(dataTrack));
    if (options.playlist && !WritePlaylist(options, rippedFiles)) allComplete = false;
    return allComplete ? 0 : 1;
}

int Rip(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    RipCddbRequest cddb;
    if (std::string error = ExtractRipCddbOptions(args, cddb); !error.empty()) return Fail(error);
    RipOptions options;
    if (std::string error = ParseRipOptions(args, options); !error.empty()) return Fail(error);
    if (!std::filesystem::is_directory(options.outDir))
        return Fail("Das angegebene Zielverzeichnis existiert nicht: " + options.outDir);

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

    // One track gains nothing from encoders that wait for finished tracks, and WAV has no encoder
    // whose work could be shared out.
    // The signal's event wakes the waiting loop, which then looks at the flag.
    const SignalWatch interrupts({SIGINT, SIGTERM}, [] {});
    if (options.jobs > 1 && tracks.size() > 1 && options.format != "wav")
        return RipWithEncodersAtOnce(*cd, options, tracks, interrupts);

    TrackRipper ripper(*cd, options, interrupts);
    const std::string extension = RipExtension(options);
    std::vector<std::string> rippedFiles;
    bool allComplete = true;
    for (int track : tracks) {
        if (cd->TrackInfo(track).IsData && !options.forceData) return Fail(DataTrackMessage(track));
        const std::string title = TitleOf(options, track);
        const std::string fileName = RipFileName(track, title, extension);
        cd->SetStartTrack(track);
        cd->SetEndTrack(track);
        cd->SetForceDataTracks(options.forceData);
        const std::string error =
            ripper.Rip(track, title, (std::filesystem::path(options.outDir) / fileName).string());
        if (interrupts.Arrived()) {
            std::cerr << "rova: abgebrochen, " << fileName
                      << " ist nicht fertig geworden; die angefangene Datei ist gelöscht.\n";
            allComplete = false;
            break;
        }
        if (!error.empty()) {
            if (ripper.FailureEndsRip()) return Fail(error);
            std::cerr << "rova: Track " << track << ": " << error << '\n';
            allComplete = false;
            continue;
        }
        if (const int unreadable = cd->UnreadableSectors()) {
            std::cerr << "rova: Track " << track << ": " << unreadable
                      << " Sektoren waren auch nach Wiederholungen nicht lesbar.\n";
            allComplete = false;
        }
        rippedFiles.push_back(fileName);
    }
    // As in the window, a stopped rip still gets its playlist of the finished tracks.
    if (options.playlist && !WritePlaylist(options, rippedFiles)) allComplete = false;
    return allComplete ? 0 : 1;
}

const CommandRegistration ripCommand("rip", std::string(kRipUsage) + "\n" + RipCddbUsage(), Rip);

}  // namespace

}  // namespace rova::cli
