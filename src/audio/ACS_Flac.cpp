#include "audio/ACS_Flac.h"

#include <algorithm>
#include <new>
#include <vector>

#include "audio/FlacLibrary.h"
#include "audio/FlacPictureBlock.h"
#include "audio/FlacSeekTable.h"

namespace rova {

namespace {

// Where the header's fields are: "fLaC", then STREAMINFO (a 4-byte block header and 34 bytes),
// then the seek table, the first of the blocks this sink hands to libFLAC.
constexpr int64_t kStreamInfoBody = 8;
constexpr int64_t kTotalSamplesField = kStreamInfoBody + 13;
constexpr int64_t kSeekTableBody = kStreamInfoBody + 34 + 4;

constexpr int kMaxLevel = 8;

FLAC__StreamMetadata* PictureBlock(const FlacFunctions& flac, const CoverImage& image) {
    FLAC__StreamMetadata* block = flac.FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
    if (!block) throw std::bad_alloc();
    FLAC__StreamMetadata_Picture& picture = block->data.picture;
    picture.type = static_cast<FLAC__StreamMetadata_Picture_Type>(kFrontCoverPictureType);
    picture.width = static_cast<FLAC__uint32>(image.width);
    picture.height = static_cast<FLAC__uint32>(image.height);
    picture.depth = static_cast<FLAC__uint32>(image.bitsPerPixel);
    picture.colors = 0;
    // The setters copy.
    if (!flac.FLAC__metadata_object_picture_set_mime_type(block, const_cast<char*>(image.mimeType.c_str()), true) ||
        !flac.FLAC__metadata_object_picture_set_data(
            block, reinterpret_cast<FLAC__byte*>(const_cast<char*>(image.bytes.data())),
            static_cast<FLAC__uint32>(image.bytes.size()), true)) {
        flac.FLAC__metadata_object_delete(block);
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

struct TFlacOut::EncoderState {
    EncoderState(const FlacFunctions& library, uint32_t sampleRate) : Flac(library), Points(sampleRate) {}
    ~EncoderState() {
        // Deleting an encoder that was not finished writes nothing more.
        if (Encoder) Flac.FLAC__stream_encoder_delete(Encoder);
        if (SeekTable) Flac.FLAC__metadata_object_delete(SeekTable);
        if (Comments) Flac.FLAC__metadata_object_delete(Comments);
        if (Picture) Flac.FLAC__metadata_object_delete(Picture);
    }
    EncoderState(const EncoderState&) = delete;
    EncoderState& operator=(const EncoderState&) = delete;

    const FlacFunctions& Flac;
    FLAC__StreamEncoder* Encoder = nullptr;
    FLAC__StreamMetadata* SeekTable = nullptr;
    FLAC__StreamMetadata* Comments = nullptr;
    FLAC__StreamMetadata* Picture = nullptr;
    FlacSeekTable Points;
    std::vector<FLAC__int32> Samples;
    int BitsPerSample = 16;
    int Channels = 2;
    uint64_t SamplesOnDisk = 0;  // per channel, in the frames written so far
    int64_t FirstFrame = -1;     // file offset of the first frame
};

struct TFlacOut::Callbacks {
    static FLAC__StreamEncoderWriteStatus Write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                uint32_t samples, uint32_t, void* sink) {
        auto* self = static_cast<TFlacOut*>(sink);
        return self->KeepingFailure([&] { self->Written(buffer, bytes, samples); })
                   ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                   : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    static FLAC__StreamEncoderSeekStatus Seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* sink) {
        auto* self = static_cast<TFlacOut*>(sink);
        return self->KeepingFailure([&] { self->FStream->Seek(static_cast<int64_t>(offset), SEEK_SET); })
                   ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                   : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* sink) {
        *offset = static_cast<FLAC__uint64>(static_cast<TFlacOut*>(sink)->FStream->Position());
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
};

TFlacOut::TFlacOut(TComponent* owner) : TEncoderFileOut(owner) {}

TFlacOut::~TFlacOut() { ShutdownWorker(); }

void TFlacOut::SetCompressionLevel(int level) { FLevel = std::clamp(level, 0, kMaxLevel); }

void TFlacOut::StartEncoder() {
    TACSInput& input = *Input();
    FEncoder = std::make_unique<EncoderState>(Flac(), static_cast<uint32_t>(std::max(input.GetSampleRate(), 0)));
    EncoderState& e = *FEncoder;
    e.BitsPerSample = input.GetBitsPerSample();
    e.Channels = input.GetChannels();
    e.Encoder = e.Flac.FLAC__stream_encoder_new();
    e.SeekTable = e.Flac.FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE);
    e.Comments = e.Flac.FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!e.Encoder || !e.SeekTable || !e.Comments ||
        !e.Flac.FLAC__metadata_object_seektable_template_append_placeholders(e.SeekTable, FlacSeekTable::kPoints))
        throw std::bad_alloc();
    for (const std::string& line : FComments) {
        FLAC__StreamMetadata_VorbisComment_Entry entry{static_cast<FLAC__uint32>(line.size()),
                                                       reinterpret_cast<FLAC__byte*>(const_cast<char*>(line.data()))};
        // A line that is no "KEY=value" has no place in the block.
        e.Flac.FLAC__metadata_object_vorbiscomment_append_comment(e.Comments, entry, true);
    }
    if (FPicture) e.Picture = PictureBlock(e.Flac, *FPicture);
    FLAC__StreamMetadata* blocks[] = {e.SeekTable, e.Comments, e.Picture};
    const FlacFunctions& flac = e.Flac;
    const auto bits = static_cast<uint32_t>(e.BitsPerSample);
    const auto rate = static_cast<uint32_t>(input.GetSampleRate());
    const bool accepted = (e.BitsPerSample == 8 || e.BitsPerSample == 16) && (e.Channels == 1 || e.Channels == 2) &&
                          flac.FLAC__stream_encoder_set_channels(e.Encoder, static_cast<uint32_t>(e.Channels)) &&
                          flac.FLAC__stream_encoder_set_bits_per_sample(e.Encoder, bits) &&
                          flac.FLAC__stream_encoder_set_sample_rate(e.Encoder, rate) &&
                          flac.FLAC__stream_encoder_set_compression_level(e.Encoder, static_cast<uint32_t>(FLevel)) &&
                          flac.FLAC__stream_encoder_set_metadata(e.Encoder, blocks, e.Picture ? 3 : 2) &&
                          flac.FLAC__stream_encoder_init_stream(e.Encoder, Callbacks::Write, Callbacks::Seek,
                                                                Callbacks::Tell, nullptr,
                                                                this) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    RaiseCallbackFailure();
    if (!accepted) throw EACSException("The FLAC encoder does not accept this audio format.");
}

void TFlacOut::Written(const uint8_t* bytes, size_t count, uint32_t samples) {
    EncoderState& e = *FEncoder;
    if (samples > 0) {
        const int64_t at = FStream->Position();
        if (e.FirstFrame < 0) e.FirstFrame = at;
        e.Points.AddFrame(e.SamplesOnDisk, static_cast<uint64_t>(at - e.FirstFrame), samples);
    }
    FStream->Write(bytes, static_cast<int64_t>(count));
    e.SamplesOnDisk += samples;
}

void TFlacOut::CheckEncoder(bool ok) {
    RaiseCallbackFailure();
    if (!ok) {
        const FlacFunctions& flac = FEncoder->Flac;
        const FLAC__StreamEncoderState state = flac.FLAC__stream_encoder_get_state(FEncoder->Encoder);
        throw EACSException(std::string("FLAC encoder: ") + (*flac.FLAC__StreamEncoderStateString)[state]);
    }
}

void TFlacOut::EncodeFrames(const uint8_t* pcm, int frames) {
    EncoderState& e = *FEncoder;
    e.Samples.resize(static_cast<size_t>(frames * e.Channels));
    for (int i = 0; i < frames * e.Channels; ++i) e.Samples[static_cast<size_t>(i)] = PcmSample(pcm, i, e.BitsPerSample);
    CheckEncoder(
        e.Flac.FLAC__stream_encoder_process_interleaved(e.Encoder, e.Samples.data(), static_cast<uint32_t>(frames)));
}

void TFlacOut::BringFileUpToDate() { WriteHeaderUpdate(); }

void TFlacOut::WriteHeaderUpdate() {
    const EncoderState& e = *FEncoder;
    const std::vector<uint8_t> points = e.Points.Body();
    FStream->WriteAt(kSeekTableBody, points.data(), static_cast<int64_t>(points.size()));
    // The low nibble of this byte and the four after it hold the 36-bit count; the high nibble is
    // the low bits of the sample size.
    const uint64_t total = e.SamplesOnDisk;
    const uint8_t field[5] = {static_cast<uint8_t>(((e.BitsPerSample - 1) & 0x0F) << 4 | ((total >> 32) & 0x0F)),
                              static_cast<uint8_t>(total >> 24), static_cast<uint8_t>(total >> 16),
                              static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total)};
    FStream->WriteAt(kTotalSamplesField, field, sizeof field);
}

void TFlacOut::FinishEncoder() {
    if (!FEncoder) return;
    CheckEncoder(FEncoder->Flac.FLAC__stream_encoder_finish(FEncoder->Encoder));
    WriteHeaderUpdate();
}

void TFlacOut::ReleaseEncoder() { FEncoder.reset(); }

}  // namespace rova
