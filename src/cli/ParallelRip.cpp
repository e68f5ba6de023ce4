#include "cli/ParallelRip.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "audio/PcmSpool.h"
#include "cli/RipSink.h"
#include "cli/SinkRunWatch.h"
#include "platform/MainThread.h"

namespace rova::cli {

namespace {

// Tracks read ahead of the encoders at most; they wait on disk, so the bound is about disk use.
constexpr int kMaxWaitingTracks = 4;

enum class JobState { Unread, Reading, Read, Encoding, Finished };

// One sink with the track it works on; the main loop looks at it when its run is over.
struct Worker {
    explicit Worker(TACSOutput& sink, SinkFailureReading reading = {}) : run(sink, std::move(reading)) {}
    SinkRunWatch run;
    int job = -1;
    bool Idle() const { return job < 0; }
    bool RunOver() const { return job >= 0 && run.RunOver(); }
};

class ParallelRipper {
public:
    ParallelRipper(TCDIn& cd, const RipOptions& options, const std::vector<RipTrackJob>& jobs)
        : FCd(cd),
          FOptions(options),
          FJobs(jobs),
          FStates(jobs.size(), JobState::Unread),
          FSpools(jobs.size()),
          FResults(jobs.size()) {
        FSpoolOut = new TSpoolOut(&FOwner);
        FSpoolOut->SetInput(&cd);
        FReader = std::make_unique<Worker>(*FSpoolOut);
        const size_t encoders = std::min<size_t>(static_cast<size_t>(options.jobs), jobs.size());
        for (size_t i = 0; i < encoders; ++i) {
            FSinks.push_back(std::make_unique<RipSink>(FOwner, options));
            FEncoders.push_back(std::make_unique<Worker>(FSinks.back()->Sink(), ReadRipFailure));
            FInputs.emplace_back();
        }
    }

    std::vector<RipTrackResult> Run(const std::atomic<bool>& interrupted) {
        // Sleeps until something happened: a run ended, a failure, Ctrl+C (an event of its own).
        PumpUntilNotified([&] {
            if (interrupted && !FStopping) StopAll();
            CollectReader();
            for (size_t i = 0; i < FEncoders.size(); ++i) CollectEncoder(i);
            if (!FStopping) {
                StartReader();
                for (size_t i = 0; i < FEncoders.size(); ++i) StartEncoder(i);
            }
            ShowProgress();
            return AllIdle() && (FStopping || AllFinished());
        });
        if (FProgressShown) std::fputc('\n', stderr);
        return FResults;
    }

private:
    void StopAll() {
        FStopping = true;
        if (!FReader->Idle()) FReader->run.Sink().Stop();
        for (auto& encoder : FEncoders)
            if (!encoder->Idle()) encoder->run.Sink().Stop();
        for (size_t job = 0; job < FJobs.size(); ++job)
            if (FStates[job] != JobState::Finished) FResults[job].interrupted = true;
    }

    void CollectReader() {
        if (!FReader->RunOver()) return;
        const int job = FReader->job;
        FReader->job = -1;
        FResults[job].unreadableSectors = FCd.UnreadableSectors();
        std::string failure = FReader->run.TakeFailure();
        if (!failure.empty() || FStopping) {
            FResults[job].error = std::move(failure);
            Finish(job);
            return;
        }
        FStates[job] = JobState::Read;
    }

    void CollectEncoder(size_t index) {
        Worker& encoder = *FEncoders[index];
        if (!encoder.RunOver()) return;
        const int job = encoder.job;
        encoder.job = -1;
        FResults[job].error = encoder.run.TakeFailure();
        FResults[job].endsRip = encoder.run.FailureEndsAll();
        FResults[job].complete = FResults[job].error.empty() && !FStopping;
        if (!FResults[job].complete && !encoder.run.FailedToStart()) {
            std::error_code ignored;
            std::filesystem::remove(FJobs[job].path, ignored);
        }
        Finish(job);
        if (FResults[job].endsRip && !FStopping) StopAll();
    }

    void Finish(int job) {
        FStates[job] = JobState::Finished;
        FSpools[job].reset();
    }

    void StartReader() {
        if (!FReader->Idle() || FNextToRead >= FJobs.size()) return;
        const auto waiting = std::count(FStates.begin(), FStates.end(), JobState::Read);
        if (waiting >= kMaxWaitingTracks) return;
        const int job = static_cast<int>(FNextToRead++);
        try {
            FSpools[job] = std::make_shared<TPcmSpool>(FOptions.outDir);
        } catch (const EFCreateError& e) {
            // The track's data waits beside its file: what keeps one out keeps the other out.
            const SinkFailure failure = ReadRipFailure(EFCreateError(FJobs[job].path, e.ErrorNumber()));
            FResults[job].error = failure.text;
            FResults[job].endsRip = failure.endsAll;
            Finish(job);
            if (failure.endsAll) StopAll();
            return;
        }
        FCd.SetStartTrack(FJobs[job].track);
        FCd.SetEndTrack(FJobs[job].track);
        FCd.SetForceDataTracks(FOptions.forceData);
        FSpoolOut->SetSpool(FSpools[job]);
        FStates[job] = JobState::Reading;
        FReader->job = job;
        FReader->run.Start();
    }

    void StartEncoder(size_t index) {
        Worker& encoder = *FEncoders[index];
        if (!encoder.Idle()) return;
        const auto next = std::find(FStates.begin(), FStates.end(), JobState::Read);
        if (next == FStates.end()) return;
        const int job = static_cast<int>(next - FStates.begin());
        auto input = std::make_unique<TSpoolIn>(FSpools[job]);
        FSinks[index]->PrepareTrack(FJobs[job].track, FJobs[job].title, FJobs[job].path);
        encoder.run.Sink().SetInput(input.get());
        FInputs[index] = std::move(input);
        FStates[job] = JobState::Encoding;
        encoder.job = job;
        encoder.run.Start();
    }

    bool AllIdle() const {
        if (!FReader->Idle()) return false;
        for (const auto& encoder : FEncoders)
            if (!encoder->Idle()) return false;
        return true;
    }

    bool AllFinished() const {
        return std::all_of(FStates.begin(), FStates.end(),
                           [](JobState s) { return s == JobState::Finished; });
    }

    void ShowProgress() {
        if (!isatty(STDERR_FILENO)) return;
        const auto finished = std::count(FStates.begin(), FStates.end(), JobState::Finished);
        const int shown = static_cast<int>(FNextToRead * 1000 + static_cast<size_t>(finished));
        if (shown == FLastShown) return;
        FLastShown = shown;
        FProgressShown = true;
        std::fprintf(stderr, "\rgelesen: %zu von %zu Tracks, fertig: %td", FNextToRead, FJobs.size(),
                     finished);
        std::fflush(stderr);
    }

    TCDIn& FCd;
    const RipOptions& FOptions;
    const std::vector<RipTrackJob>& FJobs;
    std::vector<JobState> FStates;
    std::vector<std::shared_ptr<TPcmSpool>> FSpools;
    std::vector<RipTrackResult> FResults;
    TComponent FOwner;
    TSpoolOut* FSpoolOut = nullptr;
    std::unique_ptr<Worker> FReader;
    std::vector<std::unique_ptr<RipSink>> FSinks;
    std::vector<std::unique_ptr<Worker>> FEncoders;
    std::vector<std::unique_ptr<TSpoolIn>> FInputs;
    size_t FNextToRead = 0;
    bool FStopping = false;
    bool FProgressShown = false;
    int FLastShown = -1;
};

}  // namespace

std::vector<RipTrackResult> RipTracksInParallel(TCDIn& cd, const RipOptions& options,
                                                const std::vector<RipTrackJob>& jobs,
                                                const std::atomic<bool>& interrupted) {
    ParallelRipper ripper(cd, options, jobs);
    return ripper.Run(interrupted);
}

}  // namespace rova::cli
