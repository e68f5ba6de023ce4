// rova rip: rips tracks of a CD into MP3, Ogg Vorbis or WAV files as the window's ripper does,
// optionally with an M3U playlist.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "audio/ACS_CDROM.h"
#include "audio/ACS_LAME.h"
#include "audio/ACS_Vorbis.h"
#include "audio/ACS_Wave.h"
#include "audio/Mp3BitRates.h"
#include "audio/RipNaming.h"
#include "cli/Command.h"
#include "cli/InterruptWatch.h"
#include "cli/RipCddbLookup.h"
#include "cli/RipOptions.h"
#include "platform/MainThread.h"

namespace rova::cli {

namespace {

const char* const kDefaultTitle = "Titel";

std::string ExtensionOf(const std::string& format) {
    return "." + format;
}

// The one sink of the rip, set up anew for every track; sleeps in the event loop until the track's
// run has ended. Ctrl+C or SIGTERM stops the current track as the window's stop button does it.
class TrackRipper {
public:
    TrackRipper(TCDIn& cd, const RipOptions& options)
        : FOptions(options), FInterrupts([this] { FSink->Stop(); }) {
        if (options.format == "mp3")
            FSink = FMp3 = new TMP3Out(&FOwner);
        else if (options.format == "ogg")
            FSink = FVorbis = new TVorbisOut(&FOwner);
        else
            FSink = new TWaveOut(&FOwner);
        FSink->SetInput(&cd);
        FSink->OnDone = [this](TComponent*) { FFinished = true; };
        FSink->OnThreadException = [this](TComponent*, const std::exception& e) {
            std::lock_guard guard(FFailureLock);
            FFailure = e.what();
            FFinished = true;
            WakeMainThread();
        };
        if (isatty(STDERR_FILENO))
            FSink->OnProgress = [this](TComponent*) {
                std::fprintf(stderr, "\r%s: %3d %%", FCurrentName.c_str(), FSink->Progress());
                std::fflush(stderr);
            };
    }

    // Returns the error of the track's run, empty when the file is complete.
    std::string Rip(int track, const std::string& title, const std::string& path) {
        FCurrentName = std::filesystem::path(path).filename().string();
        FSink->SetFileName(path);
        if (FMp3) {
            TMP3BitRate bitRate = mybr128;
            OfferedMp3BitRate(FOptions.bitrate, bitRate);  // checked with the options
            FMp3->SetBitRate(bitRate);
            FMp3->SetId3TagTitle(title);
            FMp3->SetId3TagArtist(FOptions.artist);
            FMp3->SetId3TagAlbum(FOptions.album);
            FMp3->SetId3TagComment(kRipComment);
            FMp3->SetId3TagYear(FOptions.year);
            FMp3->SetId3TagTrack(RipTrackPrefix(track));
        }
        if (FVorbis) {
            FVorbis->SetCompression(RipVorbisQuality(FOptions.quality));
            FVorbis->SetComments(
                RipVorbisComments(track, title, FOptions.artist, FOptions.album, FOptions.year));
        }
        FSink->SetThreadPriority(tpHigher);
        FSink->SetDelay(5);
        FFinished = false;
        FFailure.clear();
        FSink->Run();
        if (Interrupted()) FSink->Stop();  // came before the run could hear it
        PumpUntilNotified([&] { return FFinished && FSink->Status() == ssIdle; });
        if (FSink->OnProgress) std::fputc('\n', stderr);
        std::lock_guard guard(FFailureLock);
        return FFailure;
    }

    bool Interrupted() const { return FInterrupts.Interrupted(); }

private:
    const RipOptions& FOptions;
    TComponent FOwner;
    TACSFileOut* FSink = nullptr;
    TMP3Out* FMp3 = nullptr;
    TVorbisOut* FVorbis = nullptr;
    std::string FCurrentName;
    std::atomic<bool> FFinished{false};
    std::mutex FFailureLock;
    std::string FFailure;
    const InterruptWatch FInterrupts;
};

std::string TitleOf(const RipOptions& options, int track) {
    const size_t index = static_cast<size_t>(track - 1);
    return index < options.titles.size() && !options.titles[index].empty() ? options.titles[index]
                                                                           : kDefaultTitle;
}

// Writes the playlist of the ripped files; false when it cannot be written.
bool WritePlaylist(const RipOptions& options, const std::vector<std::string>& rippedFiles) {
    const std::string extension = ExtensionOf(options.format);
    const auto path =
        std::filesystem::path(options.outDir) / RipPlaylistFileName(extension, options.album, options.artist);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << RipPlaylistText(rippedFiles);
    out.close();
    if (!out) std::cerr << "rova: Die Playlist " << path.string() << " konnte nicht geschrieben werden.\n";
    return static_cast<bool>(out);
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

    TrackRipper ripper(*cd, options);
    const std::string extension = ExtensionOf(options.format);
    std::vector<std::string> rippedFiles;
    bool allComplete = true;
    for (int track : tracks) {
        if (cd->TrackInfo(track).IsData && !options.forceData)
            return Fail("Track Nr. " + std::to_string(track) +
                        " als Daten- und nicht als Audio- Spur erkannt! (--force-data rippt sie trotzdem)");
        const std::string title = TitleOf(options, track);
        const std::string fileName = RipFileName(track, title, extension);
        cd->SetStartTrack(track);
        cd->SetEndTrack(track);
        cd->SetForceDataTracks(options.forceData);
        const std::string error =
            ripper.Rip(track, title, (std::filesystem::path(options.outDir) / fileName).string());
        if (ripper.Interrupted()) {
            std::cerr << "rova: abgebrochen, " << fileName << " ist unvollständig.\n";
            allComplete = false;
            break;
        }
        if (!error.empty()) {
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
