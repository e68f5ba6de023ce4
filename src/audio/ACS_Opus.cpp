#include "audio/ACS_Opus.h"

#include <algorithm>
#include <new>
#include <vector>

#include "audio/OpusEncLibrary.h"

namespace rova {

struct TOpusOut::EncoderState {
    explicit EncoderState(const OpusEncFunctions& library) : Ope(library) {}
    ~EncoderState() {
        if (Encoder) Ope.ope_encoder_destroy(Encoder);
        if (Comments) Ope.ope_comments_destroy(Comments);
    }
    EncoderState(const EncoderState&) = delete;
    EncoderState& operator=(const EncoderState&) = delete;

    const OpusEncFunctions& Ope;
    OggOpusEnc* Encoder = nullptr;
    OggOpusComments* Comments = nullptr;
    std::vector<opus_int16> Samples;
    int BitsPerSample = 16;
    int Channels = 2;
};

struct TOpusOut::Callbacks {
    static int Write(void* sink, const unsigned char* bytes, opus_int32 count) {
        auto* self = static_cast<TOpusOut*>(sink);
        return self->KeepingFailure([&] { self->FStream->Write(bytes, count); }) ? 0 : 1;
    }
    // The file is closed by the sink.
    static int Close(void*) { return 0; }
};

TOpusOut::TOpusOut(TComponent* owner) : TEncoderFileOut(owner) {}

TOpusOut::~TOpusOut() { ShutdownWorker(); }

void TOpusOut::SetBitRate(int bitsPerSecond) { FBitRate = std::clamp(bitsPerSecond, kMinBitRate, kMaxBitRate); }

void TOpusOut::StartEncoder() {
    TACSInput& input = *Input();
    FEncoder = std::make_unique<EncoderState>(OpusEnc());
    EncoderState& e = *FEncoder;
    e.BitsPerSample = input.GetBitsPerSample();
    e.Channels = input.GetChannels();
    e.Comments = e.Ope.ope_comments_create();
    if (!e.Comments) throw std::bad_alloc();
    // A line that is no "KEY=value" has no place among the comments.
    for (const std::string& line : FComments) e.Ope.ope_comments_add_string(e.Comments, line.c_str());
    if ((e.BitsPerSample != 8 && e.BitsPerSample != 16) || (e.Channels != 1 && e.Channels != 2))
        throw EACSException("The Opus encoder does not accept this audio format.");
    const OpusEncCallbacks callbacks{Callbacks::Write, Callbacks::Close};
    int result = OPE_OK;
    // Mapping family 0: mono or stereo in a single stream, as every player expects.
    e.Encoder = e.Ope.ope_encoder_create_callbacks(&callbacks, this, e.Comments, input.GetSampleRate(), e.Channels, 0, &result);
    RaiseCallbackFailure();
    if (!e.Encoder) throw EACSException("The Opus encoder does not accept this audio format.");
    CheckEncoder(e.Ope.ope_encoder_ctl(e.Encoder, OPUS_SET_BITRATE(FBitRate)));
}

void TOpusOut::CheckEncoder(int result) {
    RaiseCallbackFailure();
    if (result != OPE_OK) throw EACSException(std::string("Opus encoder: ") + OpusEnc().ope_strerror(result));
}

void TOpusOut::EncodeFrames(const uint8_t* pcm, int frames) {
    EncoderState& e = *FEncoder;
    const int scale = 1 << (16 - e.BitsPerSample);
    e.Samples.resize(static_cast<size_t>(frames * e.Channels));
    for (int i = 0; i < frames * e.Channels; ++i)
        e.Samples[static_cast<size_t>(i)] = static_cast<opus_int16>(PcmSample(pcm, i, e.BitsPerSample) * scale);
    CheckEncoder(e.Ope.ope_encoder_write(e.Encoder, e.Samples.data(), frames));
}

void TOpusOut::FinishEncoder() {
    if (FEncoder) CheckEncoder(FEncoder->Ope.ope_encoder_drain(FEncoder->Encoder));
}

void TOpusOut::ReleaseEncoder() { FEncoder.reset(); }

}  // namespace rova
