#include "audio/ACS_Vorbis.h"

#include <QString>
#include <algorithm>
#include <exception>

#include "audio/OggLibrary.h"
#include "audio/OggSerialScan.h"
#include "audio/VorbisEncLibrary.h"
#include "audio/VorbisLibraries.h"
#include "audio/VorbisLibrary.h"

namespace rova {

namespace {

constexpr int kBitRates[] = {0,      45000,  48000,  56000,  64000,  80000,  96000,  112000,
                             128000, 144000, 160000, 192000, 224000, 256000, 320000, 499000};

constexpr int kFramesPerSlice = 1024;

// Key of a comment line: the text before the first "="; none for a line without one.
bool SplitComment(const std::string& line, std::string& key, std::string& value) {
    const auto separator = line.find('=');
    if (separator == std::string::npos) return false;
    key = line.substr(0, separator);
    value = line.substr(separator + 1);
    return true;
}

// Vorbis comment keys do not depend on case.
bool SameKey(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The structures of one run, and which of them are initialised, so that a failed start
// releases exactly what it set up.
struct TVorbisOut::EncoderState {
    ogg_stream_state Stream{};
    ogg_page Page{};
    ogg_packet Packet{};
    vorbis_info Info{};
    vorbis_comment Comment{};
    vorbis_dsp_state Dsp{};
    vorbis_block Block{};
    ogg_packet Header{}, HeaderComment{}, HeaderCode{};
    bool InfoReady = false, CommentReady = false, DspReady = false, BlockReady = false, StreamReady = false;
};

int VorbisBitRate(TVorbisBitRate bitRate) {
    return kBitRates[bitRate];
}

TVorbisOut::TVorbisOut(TComponent* owner) : TEncoderFileOut(owner) {
    LoadVorbisLibraries();
    RequireVorbisLibraries();
}

TVorbisOut::~TVorbisOut() {
    ShutdownWorker();
}

void TVorbisOut::SetDesiredNominalBitrate(TVorbisBitRate value) {
    FDesiredNominalBitrate = value;
    if (value < FMinimumBitrate) FMinimumBitrate = value;
    if (FDesiredMaximumBitrate < value) FDesiredMaximumBitrate = value;
    if (value == brAutoSelect) FDesiredMaximumBitrate = brAutoSelect;
}

void TVorbisOut::SetDesiredMaximumBitrate(TVorbisBitRate value) {
    if (FDesiredNominalBitrate != brAutoSelect && (value == brAutoSelect || value >= FDesiredNominalBitrate))
        FDesiredMaximumBitrate = value;
}

void TVorbisOut::SetMinimumBitrate(TVorbisBitRate value) {
    if (value <= FDesiredNominalBitrate) FMinimumBitrate = value;
}

void TVorbisOut::PrepareOutput() {
    RequireFileName();
    RequireVorbisEntryPoints();
    const bool append = AppendsToExistingFile();
    OpenStreamAndInput(append ? TFileStream::fmOpenReadWriteExclusive : TFileStream::fmCreate);
    try {
        // A chained file: the new logical stream follows whatever the file holds. Its serial
        // must differ from those already there, or readers take the file for corrupt.
        uint32_t serial = static_cast<uint32_t>(FSerial);
        if (append) {
            serial = FreeOggSerial(serial, ScanOggSerials(*FStream));
            FStream->Seek(0, SEEK_END);
        }
        SetUpEncoder();
        AddComments();
        WriteHeaders(static_cast<int>(serial));
    } catch (...) {
        ReleaseEncoder();
        AbandonStart(!append);
        throw;
    }
}

void TVorbisOut::SetUpEncoder() {
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    const VorbisEncFunctions& encoder = VorbisEncLibrary().Functions();
    FEncoder = std::make_unique<EncoderState>();
    EndOfStream = false;
    vorbis.vorbis_info_init(&FEncoder->Info);
    FEncoder->InfoReady = true;
    const int channels = Input()->GetChannels();
    const int sampleRate = Input()->GetSampleRate();
    int result;
    if (FDesiredNominalBitrate == brAutoSelect) {
        result = encoder.vorbis_encode_setup_vbr(&FEncoder->Info, channels, sampleRate, FCompression);
        if (result == 0) result = encoder.vorbis_encode_setup_init(&FEncoder->Info);
    } else {
        const int nominal = VorbisBitRate(FDesiredNominalBitrate);
        const int maximum = std::max(VorbisBitRate(FDesiredMaximumBitrate), nominal);
        const int minimum = FMinimumBitrate == brAutoSelect ? nominal : VorbisBitRate(FMinimumBitrate);
        result = encoder.vorbis_encode_init(&FEncoder->Info, channels, sampleRate, maximum, nominal, minimum);
    }
    if (result != 0)
        throw EACSException("The Ogg Vorbis encoder does not accept this audio format or quality.");
}

void TVorbisOut::AddComments() {
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    vorbis.vorbis_comment_init(&FEncoder->Comment);
    FEncoder->CommentReady = true;
    for (const std::string& line : FComments) {
        std::string key, value, otherKey, otherValue;
        SplitComment(line, key, value);
        // A repeated key carries the value of its first line.
        value.clear();
        for (const std::string& other : FComments) {
            if (SplitComment(other, otherKey, otherValue) && SameKey(otherKey, key)) {
                value = otherValue;
                break;
            }
        }
        vorbis.vorbis_comment_add_tag(&FEncoder->Comment, key.c_str(), value.c_str());
    }
}

void TVorbisOut::WriteHeaders(int serial) {
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    const OggFunctions& ogg = OggLibrary().Functions();
    EncoderState& e = *FEncoder;
    vorbis.vorbis_analysis_init(&e.Dsp, &e.Info);
    e.DspReady = true;
    vorbis.vorbis_block_init(&e.Dsp, &e.Block);
    e.BlockReady = true;
    ogg.ogg_stream_init(&e.Stream, serial);
    e.StreamReady = true;
    vorbis.vorbis_analysis_headerout(&e.Dsp, &e.Comment, &e.Header, &e.HeaderComment, &e.HeaderCode);
    ogg.ogg_stream_packetin(&e.Stream, &e.Header);
    ogg.ogg_stream_packetin(&e.Stream, &e.HeaderComment);
    ogg.ogg_stream_packetin(&e.Stream, &e.HeaderCode);
    // The headers stand on pages of their own, before any audio.
    WritePages(true);
}

void TVorbisOut::WritePages(bool flush) {
    const OggFunctions& ogg = OggLibrary().Functions();
    const auto nextPage = flush ? ogg.ogg_stream_flush : ogg.ogg_stream_pageout;
    EncoderState& e = *FEncoder;
    while (!EndOfStream && nextPage(&e.Stream, &e.Page) != 0) {
        FStream->Write(e.Page.header, e.Page.header_len);
        FStream->Write(e.Page.body, e.Page.body_len);
        if (ogg.ogg_page_eos(&e.Page) != 0) EndOfStream = true;
    }
}

// What the stream holds goes out on a page of its own, though not full: a file cut short then
// plays up to about now.
void TVorbisOut::BringFileUpToDate() {
    WritePages(true);
}

bool TVorbisOut::OutputChunk(bool abort) {
    if (!FCanOutput.load()) return true;
    if (abort || EndOfStream) return false;
    const int bytes = ReadInputLocked(ChunkBuffer, sizeof ChunkBuffer);
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    vorbis_dsp_state* dsp = &FEncoder->Dsp;
    if (bytes == 0) {
        vorbis.vorbis_analysis_wrote(dsp, 0);
        EncodeBlocks();
        return true;
    }
    const int channels = Input()->GetChannels() == 2 ? 2 : 1;
    const int frames = bytes / (2 * channels);
    // The encoder moves all its pending input after every block it takes, so it gets the chunk
    // in slices of about one long block rather than all at once.
    for (int first = 0; first < frames; first += kFramesPerSlice) {
        const int count = std::min(kFramesPerSlice, frames - first);
        float** buffer = vorbis.vorbis_analysis_buffer(dsp, count);
        const int16_t* samples = ChunkBuffer + first * channels;
        for (int channel = 0; channel < channels; ++channel) {
            float* out = buffer[channel];
            for (int i = 0; i < count; ++i) out[i] = samples[i * channels + channel] / 32768.0f;
        }
        vorbis.vorbis_analysis_wrote(dsp, count);
        EncodeBlocks();
    }
    KeepCrashSafe();
    return true;
}

void TVorbisOut::EncodeBlocks() {
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    const OggFunctions& ogg = OggLibrary().Functions();
    EncoderState& e = *FEncoder;
    while (vorbis.vorbis_analysis_blockout(&e.Dsp, &e.Block) == 1) {
        vorbis.vorbis_analysis(&e.Block, nullptr);
        vorbis.vorbis_bitrate_addblock(&e.Block);
        while (vorbis.vorbis_bitrate_flushpacket(&e.Dsp, &e.Packet) == 1) {
            ogg.ogg_stream_packetin(&e.Stream, &e.Packet);
            WritePages(false);
        }
    }
}

void TVorbisOut::FinishEncoder() {
    if (!FEncoder || EndOfStream) return;
    VorbisLibrary().Functions().vorbis_analysis_wrote(&FEncoder->Dsp, 0);
    EncodeBlocks();
}

void TVorbisOut::ReleaseEncoder() {
    if (!FEncoder) return;
    const VorbisFunctions& vorbis = VorbisLibrary().Functions();
    EncoderState& e = *FEncoder;
    if (e.StreamReady) OggLibrary().Functions().ogg_stream_clear(&e.Stream);
    if (e.BlockReady) vorbis.vorbis_block_clear(&e.Block);
    if (e.DspReady) vorbis.vorbis_dsp_clear(&e.Dsp);
    if (e.CommentReady) vorbis.vorbis_comment_clear(&e.Comment);
    if (e.InfoReady) vorbis.vorbis_info_clear(&e.Info);
    FEncoder.reset();
}

}  // namespace rova
