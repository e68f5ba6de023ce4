#include "audio/ACS_Classes.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "audio/ACS_Thread.h"
#include "platform/MainThread.h"

namespace rova {

namespace {

// How far behind the file on disk may be when a run is cut short.
constexpr auto kSafePointInterval = std::chrono::seconds(1);

// While data flows, the new source is opened first and takes over between two reads, then the
// old one is closed; otherwise only the reference changes. `owner` hears when the source goes.
template <typename Store>
void SwapSource(bool running, TACSInput* current, TACSInput* input, TComponent* owner, Store store) {
    if (running && input) {
        input->OpenInput();
        store(input);
        if (current) current->CloseInput();
    } else {
        store(input);
    }
    if (input) input->FreeNotification(owner);
}

}  // namespace

// ---- TACSInput ----

void TACSInput::ResetInput() {
    try {
        CloseInput();
    } catch (...) {
    }
    FBusy = false;
}

// ---- TACSConverter ----

void TACSConverter::SetInput(TACSInput* input) {
    if (input == this) return;
    SwapSource(Busy(), FInput.load(), input, this, [this](TACSInput* next) {
        std::lock_guard lock(InputLock);
        FInput = next;
    });
}

void TACSConverter::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == FInput.load()) {
        std::lock_guard lock(InputLock);
        FInput = nullptr;
    }
    TACSInput::Notification(component, operation);
}

// ---- TACSOutput ----

TACSOutput::TACSOutput(TComponent* owner) : TComponent(owner) {
    FThread = std::make_unique<TACSThread>(this);
    FThread->ExceptionHandler = [this](const std::exception& e) { HandleThreadException(e); };
    FThread->SuspendWhenIdle = true;
}

TACSOutput::~TACSOutput() { ShutdownWorker(); }

void TACSOutput::ShutdownWorker() {
    if (!FThread) return;
    FThread.reset();
    if (FBusy.load()) {
        // Destroyed in the middle of a run: close the file properly rather than leave it cut.
        FCanOutput = false;
        FinishCutRun();
        SetBusy(false);
    }
}

void TACSOutput::Run() {
    if (FBusy.load()) throw EACSException("Component is Busy");
    if (!Input()) throw EACSException("Input is not assigned");
    FInputRemoved = false;
    try {
        PrepareOutput();
    } catch (const std::exception& e) {
        HandleThreadException(e);
        return;
    }
    SetBusy(true);
    FThread->StopRequested = false;
    FCanOutput = true;
    FThread->StartRun();
}

void TACSOutput::Stop() { FThread->StopRequested = true; }

void TACSOutput::Pause() {
    if (!FThread->Suspended()) FThread->Suspend();
}

void TACSOutput::Resume() {
    if (FThread->Suspended()) FThread->ResumeThread();
}

TSinkStatus TACSOutput::Status() const {
    if (!FBusy.load()) return ssIdle;
    return FThread->Suspended() ? ssPaused : ssRunning;
}

int TACSOutput::Progress() const {
    std::lock_guard lock(FInputReference);
    TACSInput* input = FInput.load();
    if (!input) return 0;
    const int64_t size = input->Size();
    if (size == 0) return 0;
    if (size == -1) return -1;
    // Nearest integer, ties to even (the default rounding mode).
    return static_cast<int>(std::lrint(static_cast<double>(input->Position()) / size * 100.0));
}

void TACSOutput::SetDelay(int milliseconds) {
    if (FThread && milliseconds <= 100) FThread->Delay = milliseconds;
}

void TACSOutput::SetThreadPriority(TThreadPriority priority) { FThread->SetPriority(priority); }

bool TACSOutput::SuspendWhenIdle() const { return FThread->SuspendWhenIdle.load(); }

void TACSOutput::SetSuspendWhenIdle(bool value) { FThread->SuspendWhenIdle = value; }

void TACSOutput::SetInput(TACSInput* input) {
    SwapSource(FBusy.load(), FInput.load(), input, this, [this](TACSInput* next) { SwapInput(next); });
}

void TACSOutput::SwapInput(TACSInput* input) {
    std::scoped_lock lock(InputLock, FInputReference);
    FInput = input;
}

void TACSOutput::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == FInput.load()) {
        if (FBusy.load()) {
            FInputRemoved = true;
            // The worker ends the run at its next look, with the source still there to be closed.
            // A handler that the worker is blocked on cannot be waited for: the worker finds the
            // input gone when the handler returns.
            if (!FThread->InMainThreadCall()) {
                Resume();
                WaitRunningMainThreadCalls([this] { return !FBusy.load(); });
            }
        }
        SwapInput(nullptr);
    }
    TComponent::Notification(component, operation);
}

void TACSOutput::CheckInputPresent() const {
    if (FBusy.load() && FInputRemoved.load()) throw EACSException("Input was removed during the run");
}

int TACSOutput::ReadInputLocked(void* buffer, int bufferSize) {
    std::lock_guard lock(InputLock);
    return FInput.load()->ReadData(buffer, bufferSize);
}

void TACSOutput::PauseInputLocked(bool paused) {
    std::lock_guard lock(InputLock);
    if (TACSInput* input = FInput.load()) input->SetReaderPaused(paused);
}

void TACSOutput::SetBusy(bool busy) {
    FBusy = busy;
    if (!busy) WakeMainThread();
}

void TACSOutput::CompleteRun(bool cut) {
    if (FBusy.load()) {
        FCanOutput = false;
        FinishOutput();
        if (cut) DiscardCutOutput();
        SetBusy(false);
    }
}

void TACSOutput::FinishCutRun() {
    try {
        FinishOutput();
    } catch (...) {
    }
    DiscardCutOutput();
}

void TACSOutput::HandleThreadException(const std::exception& e) {
    // A failure inside Run, before the run began, has nothing to finish.
    if (Status() != ssIdle) FinishCutRun();
    FCanOutput = false;
    SetBusy(false);
    if (OnThreadException) OnThreadException(this, e);
}

// ---- TACSStreamedOutput ----

int64_t TACSStreamedOutput::StreamPosition() const {
    std::lock_guard lock(FStreamMutex);
    return FStream ? FStream->Position() : -1;
}

void TACSStreamedOutput::OpenStream(const std::string& fileName, TFileStream::Mode mode) {
    auto stream = std::make_unique<TFileStream>(fileName, mode);
    std::lock_guard lock(FStreamMutex);
    FStream = std::move(stream);
    FNextSafePoint = std::chrono::steady_clock::now() + kSafePointInterval;
}

void TACSStreamedOutput::KeepCrashSafe() {
    const auto now = std::chrono::steady_clock::now();
    if (now < FNextSafePoint || !FStream) return;
    FNextSafePoint = now + kSafePointInterval;
    BringFileUpToDate();
    FStream->StartWriteBack();
}

void TACSStreamedOutput::CloseStream() {
    std::unique_ptr<TFileStream> closing;
    {
        std::lock_guard lock(FStreamMutex);
        closing = std::move(FStream);
    }
}

// ---- TACSFileOut ----

void TACSFileOut::RequireFileName() const {
    if (FFileName.empty()) throw EACSException("File name is not assigned.");
}

bool TACSFileOut::AppendsToExistingFile() const {
    struct stat info {};
    return FFileMode == foAppend && stat(FFileName.c_str(), &info) == 0;
}

void TACSFileOut::OpenStreamAndInput(TFileStream::Mode mode) {
    OpenStream(FFileName, mode);
    try {
        Input()->OpenInput();
    } catch (...) {
        CloseStream();
        // A file made for this run would stay behind empty.
        if (mode == TFileStream::fmCreate) std::remove(FFileName.c_str());
        throw;
    }
}

void TACSFileOut::AbandonStart(bool created) {
    Input()->CloseInput();
    CloseStream();
    if (created) std::remove(FFileName.c_str());
}

void TACSFileOut::DiscardCutOutput() {
    if (FRemoveCutFile) std::remove(FFileName.c_str());
}

}  // namespace rova
