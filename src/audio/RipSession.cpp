#include "audio/RipSession.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "audio/CoverFile.h"
#include "audio/FileCreateError.h"
#include "audio/PcmSpool.h"
#include "audio/RipMessages.h"
#include "audio/RipNaming.h"
#include "audio/SinkRunWatch.h"
#include "platform/FileStream.h"
#include "platform/MainThread.h"

namespace rova {

namespace {

// Tracks read ahead of the encoders at most; they wait on disk, so the bound is about disk use.
constexpr int kMaxWaitingTracks = 4;
constexpr int kMaxEncoders = 8;

using Clock = std::chrono::steady_clock;

enum class Stage { Waiting, Reading, Read, Encoding, Finished };

SinkFailure ReadRipFailure(const std::exception& failure) {
    return {SinkFailureText(failure).toStdString(), RipFailureEndsRip(failure)};
}

// One sink with the track it works on; the rip looks at it when its run is over.
struct Worker {
    explicit Worker(TACSOutput& sink) : run(sink, ReadRipFailure) {}
    SinkRunWatch run;
    int job = -1;
    bool Idle() const { return job < 0; }
    bool RunOver() const { return job >= 0 && run.RunOver(); }
};

struct Job {
    Job(RipSessionTrack ripped, std::string file) : track(std::move(ripped)), path(std::move(file)) {}
    RipSessionTrack track;
    std::string path;  // the output file
    Stage stage = Stage::Waiting;
    std::shared_ptr<TPcmSpool> spool;
    int unreadable = 0;
    bool whole = false;  // finished with every sector read
};

// How far the worker's run has come; a run over counts whole (its sink no longer knows its input).
int Percent(const Worker& worker) {
    return worker.run.RunOver() ? 100 : std::clamp(worker.run.Sink().Progress(), 0, 100);
}

}  // namespace

int RipEncodersForThisMachine() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxEncoders);
}

class RipSession::Engine {
public:
    Engine(TCDIn& cd, RipSessionSettings settings, RipSessionEvents events)
        : FCd(cd), FSettings(std::move(settings)), FEvents(std::move(events)) {
        for (const RipSessionTrack& track : FSettings.tracks) FJobs.emplace_back(track, TrackPath(track));
        FJobCount = FJobs.size();
        const bool atOnce =
            (FSettings.jobs > 1 && FJobs.size() > 1 && Encodes(FSettings.format)) || FEvents.blockRead;
        if (atOnce) SetUpReader();
        const size_t encoders =
            atOnce ? std::min<size_t>(static_cast<size_t>(FSettings.jobs), FJobs.size()) : 1;
        for (size_t i = 0; i < encoders; ++i) {
            TACSFileOut* sink = CreateFileSink(FSettings.format, &FOwner);
            if (!atOnce) sink->SetInput(&FCd);
            sink->OnProgress = [this](TComponent*) { ReportProgress(); };
            FSinks.push_back(sink);
            FEncoders.push_back(std::make_unique<Worker>(*sink));
            FInputs.emplace_back();
        }
    }

    bool TrackAfterTrack() const { return !FReader; }

    void Cancel() {
        FCancelRequested = true;
        WakeMainThread();
    }

    RipSummary Run() {
        FNextTrackAt = PauseEnd();
        // Sleeps until something happened: a run ended, a failure, a cancel, the pause's end.
        PumpUntilNotified([this] { return Step(); });
        for (const Job& job : FJobs)
            if (job.whole) FSummary.finished.push_back(job.track.number);
        if (FSummary.stopped)
            FSummary.notFinished += static_cast<int>(
                std::count_if(FJobs.begin(), FJobs.begin() + static_cast<std::ptrdiff_t>(FJobCount),
                              [](const Job& job) { return job.stage == Stage::Waiting; }));
        if (FSettings.playlist && !FSummary.folderRefused && !FSummary.refusedDataTrack) WritePlaylist();
        if (FSettings.tags.cover && !FSummary.finished.empty())
            FSummary.coverNote = SaveCoverBeside(FSettings.folder, *FSettings.tags.cover);
        return FSummary;
    }

private:
    std::string TrackPath(const RipSessionTrack& track) const {
        return (std::filesystem::path(FSettings.folder) /
                RipFileName(track.number, track.title, FSettings.format))
            .string();
    }

    void SetUpReader() {
        FSpoolOut = new TSpoolOut(&FOwner);
        FSpoolOut->SetInput(&FCd);
        FSpoolOut->OnProgress = [this](TComponent*) { ReportProgress(); };
        FReader = std::make_unique<Worker>(*FSpoolOut);
    }

    bool Step() {
        if (FCancelRequested && !FSummary.stopped) StopReading();
        if (FReader) CollectReader();
        for (size_t i = 0; i < FEncoders.size(); ++i) CollectEncoder(i);
        if (!FStopping) {
            if (FReader && !FSummary.stopped) StartReader();
            for (size_t i = 0; i < FEncoders.size(); ++i) StartEncoder(i);
        }
        ReportProgress();
        return AllIdle() && AllSettled();
    }

    // A cancel: the track being read is given up and no other is read; the tracks read whole are
    // still written.
    void StopReading() {
        FSummary.stopped = true;
        if (FReader && !FReader->Idle()) FReader->run.Sink().Stop();
        if (TrackAfterTrack())
            for (auto& encoder : FEncoders)
                if (!encoder->Idle()) encoder->run.Sink().Stop();
    }

    // Everything ends: no file of the rip can be written.
    void Stop() {
        FStopping = true;
        if (FReader && !FReader->Idle()) FReader->run.Sink().Stop();
        for (auto& encoder : FEncoders)
            if (!encoder->Idle()) encoder->run.Sink().Stop();
        for (size_t job = 0; job < FJobCount; ++job)
            if (FJobs[job].stage == Stage::Read) Cancelled(job);
    }

    // The data-track question before the track at `job` is read; false when the rip ends before it.
    bool MayRead(size_t job) {
        const int track = FJobs[job].track.number;
        FForceData = FCd.TrackInfo(track).IsData != 0;
        if (!FForceData || (FEvents.dataTrack && FEvents.dataTrack(track) == DataTrackAnswer::Ignore))
            return true;
        FSummary.refusedDataTrack = track;
        FJobCount = job;
        return false;
    }

    void SelectTrack(size_t job) {
        const int track = FJobs[job].track.number;
        FCd.SetStartTrack(track);
        FCd.SetEndTrack(track);
        FCd.SetForceDataTracks(FForceData);
        FReading = job;
        if (FEvents.trackStarted) FEvents.trackStarted(track, FJobs[job].track.title);
    }

    void StartReader() {
        if (!FReader->Idle() || FNextToRead >= FJobCount) return;
        if (std::count_if(FJobs.begin(), FJobs.end(), [](const Job& j) { return j.stage == Stage::Read; }) >=
            kMaxWaitingTracks)
            return;
        const size_t job = FNextToRead;
        if (!MayRead(job)) return;
        ++FNextToRead;
        try {
            FJobs[job].spool = std::make_shared<TPcmSpool>(FSettings.folder);
        } catch (const EFCreateError& e) {
            // The track's data waits beside its file: what keeps one out keeps the other out.
            const SinkFailure failure = ReadRipFailure(EFCreateError(FJobs[job].path, e.ErrorNumber()));
            Failed(job, failure.text, failure.endsAll, false);
            return;
        }
        FSpoolOut->SetSpool(FJobs[job].spool);
        FSpoolOut->OnBlock = nullptr;
        if (FEvents.blockRead)
            FSpoolOut->OnBlock = [this, track = FJobs[job].track.number](const char* pcm, int bytes) {
                FEvents.blockRead(track, pcm, bytes);
            };
        SelectTrack(job);
        FJobs[job].stage = Stage::Reading;
        FReader->job = static_cast<int>(job);
        FReader->run.Start();
    }

    // The job an idle encoder takes next: the next track of the disc when it reads the disc itself,
    // else the first track read; none (-1) when there is none yet.
    int NextForEncoder() {
        if (TrackAfterTrack()) {
            if (FSummary.stopped || FNextToRead >= FJobCount || !PauseOver() || !MayRead(FNextToRead))
                return -1;
            SelectTrack(FNextToRead);
            return static_cast<int>(FNextToRead++);
        }
        for (size_t job = 0; job < FJobCount; ++job)
            if (FJobs[job].stage == Stage::Read) return static_cast<int>(job);
        return -1;
    }

    void StartEncoder(size_t index) {
        Worker& encoder = *FEncoders[index];
        if (!encoder.Idle()) return;
        const int job = NextForEncoder();
        if (job < 0) return;
        Job& next = FJobs[static_cast<size_t>(job)];
        SetUpRipSink(*FSinks[index], next.path, next.track.number, next.track.title, FSettings.tags);
        if (next.spool) {
            auto input = std::make_unique<TSpoolIn>(next.spool);
            FSinks[index]->SetInput(input.get());
            FInputs[index] = std::move(input);
        }
        next.stage = Stage::Encoding;
        encoder.job = job;
        encoder.run.Start();
    }

    void CollectReader() {
        if (!FReader->RunOver()) return;
        const auto job = static_cast<size_t>(FReader->job);
        FReader->job = -1;
        FJobs[job].unreadable = FCd.UnreadableSectors();
        if (std::string failure = FReader->run.TakeFailure(); !failure.empty()) {
            FCd.ResetInput();
            Failed(job, failure, FReader->run.FailureEndsAll(), false);
        } else if (FStopping || FSummary.stopped) {
            Cancelled(job);
        } else {
            FJobs[job].stage = Stage::Read;
        }
    }

    void CollectEncoder(size_t index) {
        Worker& encoder = *FEncoders[index];
        if (!encoder.RunOver()) return;
        const auto job = static_cast<size_t>(encoder.job);
        encoder.job = -1;
        if (TrackAfterTrack()) {
            FJobs[job].unreadable = FCd.UnreadableSectors();
            FNextTrackAt = PauseEnd();
        }
        if (std::string failure = encoder.run.TakeFailure(); !failure.empty()) {
            if (TrackAfterTrack()) FCd.ResetInput();
            Failed(job, failure, encoder.run.FailureEndsAll(), !encoder.run.FailedToStart());
        } else if (FStopping || (TrackAfterTrack() && FSummary.stopped)) {
            // Stopped before its end, or at it: either way the rip keeps only what it finished.
            RemoveFile(job);
            Cancelled(job);
        } else {
            Finished(job);
        }
    }

    void Finished(size_t job) {
        Job& done = FJobs[job];
        done.stage = Stage::Finished;
        done.spool.reset();
        done.whole = done.unreadable == 0;
        if (FEvents.trackFinished) FEvents.trackFinished(done.track.number, done.unreadable);
    }

    void Failed(size_t job, const std::string& text, bool endsRip, bool fileBegun) {
        if (fileBegun) RemoveFile(job);
        FJobs[job].stage = Stage::Finished;
        FJobs[job].spool.reset();
        if (FEvents.trackFailed) FEvents.trackFailed(FJobs[job].track.number, text, endsRip);
        if (!endsRip) return;
        FSummary.folderRefused = true;
        if (!FStopping) Stop();
    }

    void Cancelled(size_t job) {
        FJobs[job].stage = Stage::Finished;
        FJobs[job].spool.reset();
        ++FSummary.notFinished;
        if (FEvents.trackCancelled) FEvents.trackCancelled(FJobs[job].track.number);
    }

    void RemoveFile(size_t job) {
        std::error_code ignored;
        std::filesystem::remove(FJobs[job].path, ignored);
    }

    Clock::time_point PauseEnd() const {
        return Clock::now() + std::chrono::milliseconds(FSettings.pauseBeforeTrackMs);
    }

    // The pause before a track run one after another is over; until then a timer wakes the rip.
    bool PauseOver() {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(FNextTrackAt - Clock::now()).count();
        if (left <= 0) return true;
        if (!FWakeArmed) {
            FWakeArmed = true;
            QTimer::singleShot(static_cast<int>(left), &FTimerContext, [this] {
                FWakeArmed = false;
                WakeMainThread();
            });
        }
        return false;
    }

    void ReportProgress() {
        if (!FEvents.progress || FReading >= FJobs.size()) return;
        RipProgress now;
        now.track = FJobs[FReading].track.number;
        const Worker* reading = ReaderOf(FReading);
        now.trackPercent = FJobs[FReading].stage == Stage::Finished || FJobs[FReading].stage == Stage::Read
                               ? 100
                               : (reading ? Percent(*reading) : 0);
        int sum = 0;
        for (size_t job = 0; job < FJobCount; ++job) sum += JobPercent(job);
        // A refused data track shortens the rip; the whole rip's gauge never goes back.
        now.wholePercent = std::max(FShown.wholePercent, FJobCount ? sum / static_cast<int>(FJobCount) : 100);
        if (now.track == FShown.track && now.trackPercent == FShown.trackPercent &&
            now.wholePercent == FShown.wholePercent)
            return;
        FShown = now;
        FEvents.progress(now);
    }

    // The worker reading the job's track from the disc: the reader, or the sink itself.
    const Worker* ReaderOf(size_t job) const {
        if (FReader) return FReader->job == static_cast<int>(job) ? FReader.get() : nullptr;
        return EncoderOf(job);
    }

    const Worker* EncoderOf(size_t job) const {
        for (const auto& encoder : FEncoders)
            if (encoder->job == static_cast<int>(job)) return encoder.get();
        return nullptr;
    }

    // Reading and encoding count half each when they are apart.
    int JobPercent(size_t job) const {
        const Worker* encoder = EncoderOf(job);
        switch (FJobs[job].stage) {
            case Stage::Waiting:
                return 0;
            case Stage::Reading:
                return FReader->job == static_cast<int>(job) ? Percent(*FReader) / 2 : 0;
            case Stage::Read:
                return 50;
            case Stage::Encoding: {
                const int encoded = encoder ? Percent(*encoder) : 0;
                return TrackAfterTrack() ? encoded : 50 + encoded / 2;
            }
            case Stage::Finished:
                return 100;
        }
        return 0;
    }

    bool AllIdle() const {
        if (FReader && !FReader->Idle()) return false;
        return std::all_of(FEncoders.begin(), FEncoders.end(), [](const auto& e) { return e->Idle(); });
    }

    // Every track is finished, or was never begun and will not be.
    bool AllSettled() const {
        const bool noneBegins = FStopping || FSummary.stopped;
        return std::all_of(FJobs.begin(), FJobs.begin() + static_cast<std::ptrdiff_t>(FJobCount),
                           [noneBegins](const Job& job) {
                               return job.stage == Stage::Finished ||
                                      (noneBegins && job.stage == Stage::Waiting);
                           });
    }

    void WritePlaylist() {
        std::vector<RipSessionTrack> listed = FSettings.rippedBefore;
        for (const Job& job : FJobs)
            if (job.whole) listed.push_back(job.track);
        std::sort(listed.begin(), listed.end(),
                  [](const RipSessionTrack& a, const RipSessionTrack& b) { return a.number < b.number; });
        std::vector<std::string> names;
        for (const RipSessionTrack& track : listed)
            names.push_back(RipFileName(track.number, track.title, FSettings.format));
        const std::string path =
            (std::filesystem::path(FSettings.folder) /
             RipPlaylistFileName(FSettings.format, FSettings.tags.album, FSettings.tags.artist))
                .string();
        if (!WriteRipPlaylistFile(path, names)) FSummary.playlistError = PlaylistNotWrittenText(path);
    }

    TCDIn& FCd;
    const RipSessionSettings FSettings;
    const RipSessionEvents FEvents;
    std::vector<Job> FJobs;
    size_t FJobCount = 0;  // the jobs to rip: fewer after a data track was refused
    TComponent FOwner;
    TSpoolOut* FSpoolOut = nullptr;
    std::unique_ptr<Worker> FReader;  // none when the sink reads the disc itself
    std::vector<TACSFileOut*> FSinks;
    std::vector<std::unique_ptr<Worker>> FEncoders;
    std::vector<std::unique_ptr<TSpoolIn>> FInputs;
    size_t FNextToRead = 0;
    size_t FReading = SIZE_MAX;  // the job whose track was read last or is being read
    bool FForceData = false;
    std::atomic<bool> FCancelRequested{false};
    bool FStopping = false;
    Clock::time_point FNextTrackAt;
    bool FWakeArmed = false;
    QObject FTimerContext;  // ends the pause's timer with the rip
    RipProgress FShown{-1, -1, -1};
    RipSummary FSummary;
};

RipSession::RipSession(TCDIn& cd, RipSessionSettings settings, RipSessionEvents events)
    : FEngine(std::make_unique<Engine>(cd, std::move(settings), std::move(events))) {}

RipSession::~RipSession() = default;

RipSummary RipSession::Run() {
    return FEngine->Run();
}

void RipSession::Cancel() {
    FEngine->Cancel();
}

bool RipSession::TrackAfterTrack() const {
    return FEngine->TrackAfterTrack();
}

}  // namespace rova
