#pragma once
// The pull pipeline: a sink's worker thread asks its source for PCM, cycle after cycle.
// Every public operation of a sink is called from the main thread; OnProgress and OnDone run
// on the main thread (the worker waits), OnThreadException runs on the thread that hit the error.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Component.h"
#include "platform/Exception.h"
#include "platform/FileStream.h"

namespace rova {

enum TSinkStatus { ssRunning = 0, ssPaused = 1, ssIdle = 2 };
enum TFileOutputMode { foRewrite, foAppend };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TOutputDoneEvent = std::function<void(TComponent* sender)>;
using TOutputProgressEvent = std::function<void(TComponent* sender)>;
// `e` is valid only during the call.
using TThreadExceptionEvent = std::function<void(TComponent* sender, const std::exception& e)>;

// Base of sources. Data is interleaved little-endian PCM (16-bit signed or 8-bit unsigned).
class TACSInput : public TComponent {
public:
    explicit TACSInput(TComponent* owner = nullptr) : TComponent(owner) {}

    virtual int GetBitsPerSample() = 0;
    virtual int GetChannels() = 0;
    virtual int GetSampleRate() = 0;
    virtual int GetTotalTime() { return 0; }
    // Copies at most `bufferSize` bytes, returns the count; 0 only when the run's data is done.
    // May block until data is there. Raises "The Stream is not opened" while closed.
    virtual int ReadData(void* buffer, int bufferSize) = 0;
    // Forces the source closed whatever its state; may run on a worker thread.
    virtual void ResetInput();
    // The sink reading this open source parks for a pause (true) or goes on (false); called on the
    // sink's worker between two reads. A source that captures on its own stops taking audio in
    // meanwhile, so that a pause is not recorded.
    virtual void SetReaderPaused(bool) {}
    virtual void OpenInput() = 0;
    virtual void CloseInput() = 0;

    // Bytes delivered in this run, and the run's total (-1 when unknown); 64-bit, as recordings
    // of many hours pass 2^32 bytes.
    int64_t Position() const { return FPosition.load(); }
    int64_t Size() const { return FSize.load(); }
    bool Busy() const { return FBusy.load(); }

protected:
    std::atomic<int64_t> FPosition{0};
    std::atomic<int64_t> FSize{-1};
    std::atomic<bool> FBusy{false};
    int32_t BufStart = 0;
    int32_t BufEnd = 0;
};

// A filter between a source and a sink; none exists yet, the hooks are kept for them.
class TACSConverter : public TACSInput {
public:
    using TACSInput::TACSInput;
    TACSInput* Input() const { return FInput.load(); }
    virtual void SetInput(TACSInput* input);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Keeps one ReadData call and a swap of the source apart.
    std::mutex InputLock;
    std::atomic<TACSInput*> FInput{nullptr};
};

class TACSThread;

// Base of sinks. A concrete sink's destructor must call ShutdownWorker() first, so that the
// worker is gone before the sink's own members are.
class TACSOutput : public TComponent {
public:
    explicit TACSOutput(TComponent* owner = nullptr);
    ~TACSOutput() override;

    void Run();
    void Stop();
    void Pause();
    void Resume();
    TSinkStatus Status() const;
    int Progress() const;
    void SetDelay(int milliseconds);
    void SetThreadPriority(TThreadPriority priority);
    bool SuspendWhenIdle() const;
    void SetSuspendWhenIdle(bool value);

    TACSInput* Input() const { return FInput.load(); }
    // During a run the new source is opened, takes over between two reads, and the old one is
    // closed.
    virtual void SetInput(TACSInput* input);

    TOutputDoneEvent OnDone;
    TOutputProgressEvent OnProgress;
    TThreadExceptionEvent OnThreadException;

protected:
    // Worker, once per cycle: true when idle or one chunk was processed, false when the run is over.
    virtual bool OutputChunk(bool abort) = 0;
    // Worker at a normal end (or either thread on the error path): flush, close, CloseInput.
    virtual void FinishOutput() = 0;
    // Caller's thread inside Run: open the output and OpenInput the source.
    virtual void PrepareOutput() = 0;
    // After FinishOutput of a run that was cut short (stopped, failed or destroyed mid-run).
    virtual void DiscardCutOutput() {}

    // A source that a run reads from is going: the run ends with an error first.
    void Notification(TComponent* component, TOperation operation) override;
    // Stops and joins the worker; finishes a run still in progress so that no file is left open.
    void ShutdownWorker();
    // ReadData on the input under InputLock.
    int ReadInputLocked(void* buffer, int bufferSize);
    // SetReaderPaused on the input under InputLock.
    void PauseInputLocked(bool paused);

    std::atomic<bool> FCanOutput{false};
    std::atomic<bool> FBusy{false};
    // Held for each ReadData and for a swap of the source, so that they never overlap.
    std::mutex InputLock;

private:
    friend class TACSThread;
    void HandleThreadException(const std::exception& e);
    void CompleteRun(bool cut);
    // FinishOutput of a run that failed or is destroyed, then DiscardCutOutput.
    void FinishCutRun();
    void SetBusy(bool busy);
    void SwapInput(TACSInput* input);
    // Worker: raises when the source was removed during the run.
    void CheckInputPresent() const;

    // Written under both locks, so that holding either keeps the source alive while it is used;
    // read without a lock only by the main thread, which is the one that removes sources.
    std::atomic<TACSInput*> FInput{nullptr};
    mutable std::mutex FInputReference;
    std::atomic<bool> FInputRemoved{false};

    int FLastProgress = 0;
    std::unique_ptr<TACSThread> FThread;
};

// A sink that writes to a file stream; Stream() is readable from the main thread during a run.
class TACSStreamedOutput : public TACSOutput {
public:
    using TACSOutput::TACSOutput;
    // Position in the file of the current run (-1 when no file is open); any thread.
    int64_t StreamPosition() const;
    // The open file of the current run, or nullptr; for the thread running a sink operation.
    TFileStream* Stream() const { return FStream.get(); }

protected:
    // Opens the run's file (PrepareOutput) and closes it (FinishOutput).
    void OpenStream(const std::string& fileName, TFileStream::Mode mode);
    void CloseStream();
    // Worker, after each chunk written: about once a second, lets the file describe what it holds
    // so far (BringFileUpToDate) and hands it to the disk, so that a run cut short by a crash, a
    // kill or a power loss leaves a file that plays up to then.
    void KeepCrashSafe();
    virtual void BringFileUpToDate() {}

    std::unique_ptr<TFileStream> FStream;

private:
    mutable std::mutex FStreamMutex;
    std::chrono::steady_clock::time_point FNextSafePoint;
};

class TACSFileOut : public TACSStreamedOutput {
public:
    using TACSStreamedOutput::TACSStreamedOutput;
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }
    TFileOutputMode FileMode() const { return FFileMode; }
    // The base always stores foRewrite; sinks that can append override it.
    virtual void SetFileMode(TFileOutputMode) { FFileMode = foRewrite; }
    // For files of use only whole (a ripped track): a run that is stopped or fails after its
    // start removes its file. Main thread, while idle.
    void SetRemoveCutFile(bool remove) { FRemoveCutFile = remove; }

protected:
    // The first steps of PrepareOutput, shared by every file sink.
    void RequireFileName() const;
    // True when FileMode asks to append and the file is already there.
    bool AppendsToExistingFile() const;
    // Opens the file, then the input; when the input fails to open, the file is closed again, and
    // removed when this run created it.
    void OpenStreamAndInput(TFileStream::Mode mode);
    // Undoes a start that failed after OpenStreamAndInput: closes the input and the file, and
    // removes the file when this run created it (an appended file keeps what it had).
    void AbandonStart(bool created);
    void DiscardCutOutput() override;

    std::string FFileName;
    TFileOutputMode FFileMode = foRewrite;
    bool FRemoveCutFile = false;
};

}  // namespace rova
