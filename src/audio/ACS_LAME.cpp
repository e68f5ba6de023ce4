#include "audio/ACS_LAME.h"

#include <QString>
#include <exception>
#include <utility>

#include "audio/Id3PictureFrame.h"
#include "audio/LameLibrary.h"

namespace rova {

namespace {

constexpr int kOutputBufferSize = 17440;  // worst case for one chunk of 8192 samples
// Room beyond the texts (at most two bytes of UTF-16 per byte of UTF-8) for an ID3v2 tag:
// frame headers and the frames the encoder adds itself.
constexpr int kWideTagOverhead = 1024;

constexpr int kBitRateKbps[] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                96, 112, 128, 144, 160, 192, 224, 256, 320};
constexpr int kOutputSampleRates[] = {0, 32000, 41000, 48000};

// One tag text as ID3 can take it: ISO-8859-1 bytes (lossy unless SingleByte), and UTF-16
// with a byte-order mark for the encoder's UTF-16 setters.
struct TagText {
    bool SingleByte = true;
    std::string Latin1;
    std::u16string Utf16;
};

TagText ConvertTagText(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    TagText result;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) result.SingleByte = false;
    }
    result.Latin1 = text.toLatin1().toStdString();
    result.Utf16 = u'\uFEFF' + text.toStdU16String();
    return result;
}

const unsigned short* Utf16Pointer(const std::u16string& text) {
    return reinterpret_cast<const unsigned short*>(text.c_str());
}

}  // namespace

int MP3BitRateKbps(TMP3BitRate bitRate) {
    return kBitRateKbps[bitRate];
}

TMP3Out::TMP3Out(TComponent* owner) : TACSFileOut(owner) {
    if (!LameLibrary::Acquire()) {
        LameLibrary::Release();
        throw EACSException(LameLibrary::NotLoadedMessage());
    }
}

TMP3Out::~TMP3Out() {
    ShutdownWorker();
    LameLibrary::Release();
}

void TMP3Out::PrepareOutput() {
    RequireFileName();
    LameLibrary::RequireBound();
    OpenStreamAndInput(TFileStream::fmCreate);
    try {
        ConfigureEncoder();
    } catch (...) {
        ReleaseEncoder();
        AbandonStart(true);
        throw;
    }
}

void TMP3Out::ConfigureEncoder() {
    const LameFunctions& lame = LameLibrary::Functions();
    FEncoder = lame.lame_init();
    if (!FEncoder) throw EACSException("The MP3 encoder could not be created.");
    const int64_t size = Input()->Size();
    if (size > 0) {
        const int frameBytes = Input()->GetBitsPerSample() / 8 * Input()->GetChannels();
        lame.lame_set_num_samples(FEncoder, static_cast<unsigned long>(size / frameBytes));
    }
    lame.lame_set_in_samplerate(FEncoder, Input()->GetSampleRate());
    // Mono is fed as two identical channels.
    lame.lame_set_num_channels(FEncoder, 2);
    lame.lame_set_out_samplerate(FEncoder, kOutputSampleRates[FSampleRate]);
    lame.lame_set_mode(FEncoder, static_cast<MPEG_mode>(FMode));
    lame.lame_set_copyright(FEncoder, FCopyright ? 1 : 0);
    lame.lame_set_original(FEncoder, FOriginal ? 1 : 0);
    lame.lame_set_error_protection(FEncoder, FCRC ? 1 : 0);
    if (!FEnableVBR) {
        lame.lame_set_brate(FEncoder, MP3BitRateKbps(FBitRate));
        lame.lame_set_quality(FEncoder, FQuality);
    } else {
        if (FWriteVBRHeader) lame.lame_set_bWriteVbrTag(FEncoder, 1);
        lame.lame_set_VBR(FEncoder, vbr_rh);
        lame.lame_set_VBR_q(FEncoder, FVBRQuality);
        if (FVBRMaxBitrate < FVBRMinBitrate) std::swap(FVBRMinBitrate, FVBRMaxBitrate);
        lame.lame_set_VBR_min_bitrate_kbps(FEncoder, FVBRMinBitrate);
        lame.lame_set_VBR_max_bitrate_kbps(FEncoder, FVBRMaxBitrate);
    }
    SetId3v2TagBeforeStart();
    FTagsByHand = FPicture && TakeOverTags();
    // An encoder that refused its settings would fail every chunk and leave an empty file.
    if (lame.lame_init_params(FEncoder) < 0)
        throw EACSException("The MP3 encoder does not accept these settings.");
    // An ID3v2 tag leaves the encoder together with the first chunk's frames.
    size_t tagRoom = 0;
    if (FId3v2Written) {
        for (const std::string* text : {&FId3TagTitle, &FId3TagArtist, &FId3TagAlbum, &FId3TagYear,
                                        &FId3TagTrack, &FId3TagComment, &FId3TagGenre})
            tagRoom += 2 * text->size();
        tagRoom += kWideTagOverhead;
    }
    FOutputBuffer.assign(kOutputBufferSize + tagRoom, 0);
    if (FTagsByHand) WriteId3v2TagWithPicture();
}

bool TMP3Out::TakeOverTags() {
    const LameFunctions& lame = LameLibrary::Functions();
    if (!lame.lame_set_write_id3tag_automatic || !lame.lame_get_id3v2_tag || !lame.lame_get_id3v1_tag) return false;
    lame.lame_set_write_id3tag_automatic(FEncoder, 0);
    return true;
}

void TMP3Out::WriteId3v2TagWithPicture() {
    const LameFunctions& lame = LameLibrary::Functions();
    // Asked with no room, the encoder tells the room its tag needs.
    std::string tag(lame.lame_get_id3v2_tag(FEncoder, nullptr, 0), '\0');
    if (!tag.empty())
        tag.resize(lame.lame_get_id3v2_tag(FEncoder, reinterpret_cast<unsigned char*>(tag.data()), tag.size()));
    const std::string withPicture = Id3v2TagWithPicture(tag, *FPicture);
    FStream->Write(withPicture.data(), static_cast<int64_t>(withPicture.size()));
}

void TMP3Out::WriteId3v1Tag() {
    unsigned char tag[128];
    const size_t length = LameLibrary::Functions().lame_get_id3v1_tag(FEncoder, tag, sizeof tag);
    if (length > 0 && length <= sizeof tag) FStream->Write(tag, static_cast<int64_t>(length));
}

// Every text in full in an ID3v2.3 tag before the audio: ISO-8859-1 where the text fits, UTF-16
// otherwise (the ID3v1 tag at the end holds only 30 single-byte characters per field).
void TMP3Out::SetId3v2TagBeforeStart() {
    const LameFunctions& lame = LameLibrary::Functions();
    const std::pair<const std::string*, const char*> textFrames[] = {
        {&FId3TagTitle, "TIT2"}, {&FId3TagArtist, "TPE1"}, {&FId3TagAlbum, "TALB"},
        {&FId3TagYear, "TYER"},  {&FId3TagTrack, "TRCK"},  {&FId3TagGenre, "TCON"}};
    bool anyText = !FId3TagComment.empty();
    for (const auto& field : textFrames) anyText = anyText || !field.first->empty();
    FId3v2Written = anyText && lame.id3tag_add_v2 && lame.id3tag_set_textinfo_latin1 &&
                    lame.id3tag_set_comment_latin1 && lame.id3tag_set_textinfo_utf16 &&
                    lame.id3tag_set_comment_utf16;
    if (!FId3v2Written) return;

    lame.id3tag_init(FEncoder);
    lame.id3tag_add_v2(FEncoder);
    for (const auto& [text, frame] : textFrames) {
        if (text->empty()) continue;
        const TagText converted = ConvertTagText(*text);
        if (converted.SingleByte)
            lame.id3tag_set_textinfo_latin1(FEncoder, frame, converted.Latin1.c_str());
        else
            lame.id3tag_set_textinfo_utf16(FEncoder, frame, Utf16Pointer(converted.Utf16));
    }
    if (!FId3TagComment.empty()) {
        const TagText converted = ConvertTagText(FId3TagComment);
        if (converted.SingleByte) {
            lame.id3tag_set_comment_latin1(FEncoder, nullptr, "", converted.Latin1.c_str());
        } else {
            const std::u16string noDescription = u"\uFEFF";
            lame.id3tag_set_comment_utf16(FEncoder, nullptr, Utf16Pointer(noDescription),
                                          Utf16Pointer(converted.Utf16));
        }
    }
}

bool TMP3Out::OutputChunk(bool abort) {
    if (!FCanOutput.load()) return true;
    if (abort) return false;
    const int bytes = ReadInputLocked(ChunkBuffer, sizeof ChunkBuffer);
    if (bytes == 0) return false;
    const LameFunctions& lame = LameLibrary::Functions();
    const int outputSize = static_cast<int>(FOutputBuffer.size());
    int encoded;
    if (Input()->GetChannels() == 2) {
        encoded = lame.lame_encode_buffer_interleaved(FEncoder, ChunkBuffer, bytes / 4, FOutputBuffer.data(),
                                                      outputSize);
    } else {
        encoded = lame.lame_encode_buffer(FEncoder, ChunkBuffer, ChunkBuffer, bytes / 2, FOutputBuffer.data(),
                                          outputSize);
    }
    if (encoded < 0) return false;
    WriteEncoderOutput(encoded);
    KeepCrashSafe();
    return true;
}

void TMP3Out::SetSingleByteTag() {
    const LameFunctions& lame = LameLibrary::Functions();
    const auto v1Text = [this](const std::string& text) {
        TagText converted = ConvertTagText(text);
        return converted.SingleByte || !FId3v2Written ? converted.Latin1 : std::string();
    };
    lame.id3tag_init(FEncoder);
    lame.id3tag_set_title(FEncoder, v1Text(FId3TagTitle).c_str());
    lame.id3tag_set_artist(FEncoder, v1Text(FId3TagArtist).c_str());
    lame.id3tag_set_album(FEncoder, v1Text(FId3TagAlbum).c_str());
    lame.id3tag_set_year(FEncoder, v1Text(FId3TagYear).c_str());
    lame.id3tag_set_track(FEncoder, v1Text(FId3TagTrack).c_str());
    lame.id3tag_set_comment(FEncoder, v1Text(FId3TagComment).c_str());
    lame.id3tag_set_genre(FEncoder, v1Text(FId3TagGenre).c_str());
}

void TMP3Out::FinishOutput() {
    // The file and the source are closed on every path, also when the flush fails.
    std::exception_ptr failure;
    try {
        if (FEncoder) {
            SetSingleByteTag();
            const int flushed = LameLibrary::Functions().lame_encode_flush(
                FEncoder, FOutputBuffer.data(), static_cast<int>(FOutputBuffer.size()));
            if (flushed > 0) WriteEncoderOutput(flushed);
            if (FTagsByHand) WriteId3v1Tag();
            WriteInformationFrame();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    CloseStream();
    ReleaseEncoder();
    if (TACSInput* input = Input()) input->CloseInput();
    if (failure) std::rethrow_exception(failure);
}

void TMP3Out::WriteInformationFrame() {
    const LameFunctions& lame = LameLibrary::Functions();
    if (!lame.lame_get_lametag_frame) return;
    const size_t length = lame.lame_get_lametag_frame(FEncoder, FOutputBuffer.data(), FOutputBuffer.size());
    if (length == 0 || length > FOutputBuffer.size()) return;
    const int64_t end = FStream->Position();
    FStream->Seek(FirstFrameOffset(), SEEK_SET);
    FStream->Write(FOutputBuffer.data(), static_cast<int64_t>(length));
    FStream->Seek(end, SEEK_SET);
}

int64_t TMP3Out::FirstFrameOffset() {
    // An ID3v2 tag that the encoder wrote comes first: "ID3", version, flags, syncsafe size.
    uint8_t header[10] = {};
    FStream->Seek(0, SEEK_SET);
    if (FStream->Read(header, sizeof header) < static_cast<int64_t>(sizeof header) || header[0] != 'I' ||
        header[1] != 'D' || header[2] != '3')
        return 0;
    const int64_t size =
        (header[6] & 0x7F) << 21 | (header[7] & 0x7F) << 14 | (header[8] & 0x7F) << 7 | (header[9] & 0x7F);
    const bool footer = (header[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

void TMP3Out::WriteEncoderOutput(int count) {
    FStream->Write(FOutputBuffer.data(), count);
}

void TMP3Out::ReleaseEncoder() {
    if (FEncoder) LameLibrary::Functions().lame_close(FEncoder);
    FEncoder = nullptr;
    FOutputBuffer = {};
    FId3v2Written = false;
    FTagsByHand = false;
}

}  // namespace rova
