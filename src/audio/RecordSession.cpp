#include "audio/RecordSession.h"

#include "audio/ACS_Audio.h"
#include "audio/ACS_DXAudio.h"
#include "audio/FileCreateError.h"
#include "platform/MainThread.h"

namespace rova {

namespace {

// The limit after the rate: a DirectSound source counts it in bytes of the format it has.
template <class Source, class SetDevice>
bool Apply(TACSInput& input, const CaptureSettings& capture, SetDevice setDevice) {
    auto* source = dynamic_cast<Source*>(&input);
    if (!source) return false;
    if (capture.device) (source->*setDevice)(*capture.device);
    if (capture.sampleRate) source->SetInSampleRate(*capture.sampleRate);
    source->SetRecTime(capture.limitSeconds);
    return true;
}

}  // namespace

void ApplyCapture(TACSInput& source, const CaptureSettings& capture) {
    if (!Apply<TAudioIn>(source, capture, &TAudioIn::SetBaseChannel))
        Apply<TDXAudioIn>(source, capture, &TDXAudioIn::SetDeviceNumber);
}

TRecordSession::TRecordSession(Callbacks callbacks) : FCallbacks(std::move(callbacks)) {}

void TRecordSession::Watch(TACSFileOut& sink) {
    sink.OnDone = [this](TComponent* sender) { SinkDone(sender); };
    sink.OnThreadException = [this](TComponent*, const std::exception& error) { SinkFailed(error); };
}

bool TRecordSession::Start(TACSFileOut& sink, const std::string& fileName, const RecordTags& tags) {
    SetUpRecordSink(sink, tags);
    sink.SetFileName(fileName);
    // A sink goes idle just before its done-event reaches this thread; it wakes the wait for both.
    PumpUntilNotified([this, &sink] { return sink.Status() == ssIdle && !FRunning; });
    FSink = &sink;
    FRunning = true;
    if (FCallbacks.running) FCallbacks.running();
    sink.SetThreadPriority(tpHigher);
    try {
        sink.Run();
    } catch (...) {
        FRunning = false;
        throw;
    }
    return FRunning;
}

void TRecordSession::Pause() {
    if (FSink) FSink->Pause();
}

void TRecordSession::Resume() {
    if (FSink) FSink->Resume();
}

void TRecordSession::Stop() {
    if (!FSink) return;
    if (FSink->Status() == ssPaused) FSink->Resume();
    FSink->Stop();
}

void TRecordSession::SinkDone(TComponent*) {
    if (!FRunning) return;
    FRunning = false;
    if (FCallbacks.finished) FCallbacks.finished(*FSink);
}

void TRecordSession::SinkFailed(const std::exception& error) {
    // The error lives only during this call.
    const QString failure = SinkFailureText(error);
    RunOnMainThread([this, &failure] { Failed(failure); });
}

void TRecordSession::Failed(const QString& failure) {
    if (!FRunning) return;
    FRunning = false;
    FSink->Stop();
    if (TACSInput* source = FSink->Input()) source->ResetInput();
    if (FCallbacks.failed) FCallbacks.failed(failure);
}

}  // namespace rova
