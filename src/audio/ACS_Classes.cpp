#include "audio/ACS_Classes.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "audio/ACS_Thread.h"

namespace rova {

namespace {

// While data flows, the new source is opened first and takes over between two reads, then the
// old one is closed; otherwise only the reference changes. `owner` hears when the source goes.
void SwapInput(bool running, TInputLock& lock, TACSInput*& current, TACSInput* input, TComponent* owner) {
    if (running && input) {
        input->OpenInput();
        TACSInput* old = current;
        {
            TInputLockGuard guard(lock);
            current = input;
        }
        if (old) old->CloseInput();
    } else {
        current = input;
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
    if (input != this) SwapInput(Busy(), InputLock, FInput, input, this);
}

void TACSConverter::UnlockInputChain() {
    InputLock.Release();
    if (auto* next = dynamic_cast<TACSConverter*>(FInput)) next->UnlockInputChain();
}

void TACSConverter::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == FInput) FInput = nullptr;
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
        try {
            FinishOutput();
        } catch (...) {
        }
        FBusy = false;
    }
}

void TACSOutput::Run() {
    if (FBusy.load()) throw EACSException("Component is Busy");
    if (!FInput) throw EACSException("Input is not assigned");
    InputLock.Release();
    try {
        PrepareOutput();
    } catch (const std::exception& e) {
        HandleThreadException(e);
        return;
    }
    FBusy = true;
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
    TACSInput* input = FInput;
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

void TACSOutput::SetInput(TACSInput* input) { SwapInput(FBusy.load(), InputLock, FInput, input, this); }

void TACSOutput::Notification(TComponent* component, TOperation operation) {
    // The source is being destroyed: only the reference goes, nothing is called on it.
    if (operation == opRemove && component == FInput) FInput = nullptr;
    TComponent::Notification(component, operation);
}

int TACSOutput::ReadInputLocked(void* buffer, int bufferSize) {
    TInputLockGuard lock(InputLock);
    return FInput->ReadData(buffer, bufferSize);
}

void TACSOutput::CompleteRun() {
    if (FBusy.load()) {
        FCanOutput = false;
        FinishOutput();
        FBusy = false;
    }
}

void TACSOutput::HandleThreadException(const std::exception& e) {
    InputLock.Release();
    if (Status() != ssIdle) {
        if (auto* converter = dynamic_cast<TACSConverter*>(FInput)) {
            try {
                converter->UnlockInputChain();
            } catch (...) {
            }
        }
        try {
            FinishOutput();
        } catch (...) {
        }
    }
    FCanOutput = false;
    FBusy = false;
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
        FInput->OpenInput();
    } catch (...) {
        CloseStream();
        // A file made for this run would stay behind empty.
        if (mode == TFileStream::fmCreate) std::remove(FFileName.c_str());
        throw;
    }
}

}  // namespace rova
