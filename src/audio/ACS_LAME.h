#pragma once
// The MP3 sink: encodes 16-bit PCM with libmp3lame; the encoder itself writes the ID3 tag.
// Properties are set on the main thread while the sink is idle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"
#include "audio/CoverImage.h"

struct lame_global_struct;

namespace rova {

enum TMP3BitRate {
    mybr8,
    mybr16,
    mybr24,
    mybr32,
    mybr40,
    mybr48,
    mybr56,
    mybr64,
    mybr80,
    mybr96,
    mybr112,
    mybr128,
    mybr144,
    mybr160,
    mybr192,
    mybr224,
    mybr256,
    mybr320
};
enum TMP3Quality { ql0, ql1, ql2, ql3, ql4, ql5, ql6, ql7, ql8, ql9 };
enum TMP3SampleRate { srDefault, sr32kHz, sr41kHz, sr48kHz };
enum TMP3Mode { STEREO, JOINT_STEREO, DUAL_CHANNEL, MONO };

// kbit/s of a bit-rate value.
int MP3BitRateKbps(TMP3BitRate bitRate);

class TMP3Out : public TACSFileOut {
public:
    // Raises EACSException "libmp3lame.so.0 library could not be loaded." when it is missing.
    explicit TMP3Out(TComponent* owner = nullptr);
    ~TMP3Out() override;

    TMP3BitRate BitRate() const { return FBitRate; }
    void SetBitRate(TMP3BitRate value) { FBitRate = value; }
    // Tag texts (UTF-8), handed to the encoder at the end of a run.
    const std::string& Id3TagTitle() const { return FId3TagTitle; }
    void SetId3TagTitle(const std::string& value) { FId3TagTitle = value; }
    const std::string& Id3TagArtist() const { return FId3TagArtist; }
    void SetId3TagArtist(const std::string& value) { FId3TagArtist = value; }
    const std::string& Id3TagAlbum() const { return FId3TagAlbum; }
    void SetId3TagAlbum(const std::string& value) { FId3TagAlbum = value; }
    const std::string& Id3TagYear() const { return FId3TagYear; }
    void SetId3TagYear(const std::string& value) { FId3TagYear = value; }
    const std::string& Id3TagTrack() const { return FId3TagTrack; }
    void SetId3TagTrack(const std::string& value) { FId3TagTrack = value; }
    const std::string& Id3TagComment() const { return FId3TagComment; }
    void SetId3TagComment(const std::string& value) { FId3TagComment = value; }
    const std::string& Id3TagGenre() const { return FId3TagGenre; }
    void SetId3TagGenre(const std::string& value) { FId3TagGenre = value; }
    // The front cover, an APIC frame in the ID3v2 tag; null: none.
    void SetPicture(std::shared_ptr<const CoverImage> picture) { FPicture = std::move(picture); }
    TMP3Quality Quality() const { return FQuality; }
    void SetQuality(TMP3Quality value) { FQuality = value; }
    TMP3SampleRate SampleRate() const { return FSampleRate; }
    void SetSampleRate(TMP3SampleRate value) { FSampleRate = value; }
    TMP3Mode Mode() const { return FMode; }
    void SetMode(TMP3Mode value) { FMode = value; }
    bool CRC() const { return FCRC; }
    void SetCRC(bool value) { FCRC = value; }
    bool Copyright() const { return FCopyright; }
    void SetCopyright(bool value) { FCopyright = value; }
    bool Original() const { return FOriginal; }
    void SetOriginal(bool value) { FOriginal = value; }
    bool WriteVBRHeader() const { return FWriteVBRHeader; }
    void SetWriteVBRHeader(bool value) { FWriteVBRHeader = value; }
    bool EnableVBR() const { return FEnableVBR; }
    void SetEnableVBR(bool value) { FEnableVBR = value; }
    TMP3Quality VBRQuality() const { return FVBRQuality; }
    void SetVBRQuality(TMP3Quality value) { FVBRQuality = value; }
    int32_t VBRMinBitrate() const { return FVBRMinBitrate; }
    void SetVBRMinBitrate(int32_t value) { FVBRMinBitrate = value; }
    int32_t VBRMaxBitrate() const { return FVBRMaxBitrate; }
    void SetVBRMaxBitrate(int32_t value) { FVBRMaxBitrate = value; }

protected:
    bool OutputChunk(bool abort) override;
    void FinishOutput() override;
    void PrepareOutput() override;

private:
    void ConfigureEncoder();
    // Every text in full in an ID3v2 tag, which the encoder writes at the start of the file; it
    // must therefore be set before lame_init_params.
    void SetId3v2TagBeforeStart();
    // The tag at the end: ID3v1 texts; a field already in the ID3v2 tag stays empty here rather
    // than turn into question marks.
    void SetSingleByteTag();
    // With a cover, this sink writes the encoder's tags itself: the ID3v2 tag with the picture
    // frame added before the audio, the ID3v1 tag after it. The encoder's own ID3v2 writing takes
    // pictures of a few hundred kilobytes at most.
    bool TakeOverTags();
    void WriteId3v2TagWithPicture();
    void WriteId3v1Tag();
    // The encoder keeps the first frame free for its information frame (length, encoder delay
    // and padding); without it that frame stays silent and players misjudge the length.
    void WriteInformationFrame();
    int64_t FirstFrameOffset();
    void WriteEncoderOutput(int count);
    void ReleaseEncoder();

    int16_t ChunkBuffer[8192];  // 16384 bytes of PCM
    TMP3BitRate FBitRate = mybr128;
    lame_global_struct* FEncoder = nullptr;
    std::vector<unsigned char> FOutputBuffer;  // allocated per run
    bool FId3v2Written = false;                // this run's ID3v2 tag holds the tag texts
    bool FTagsByHand = false;                  // this run's tags are written by TakeOverTags' steps
    std::shared_ptr<const CoverImage> FPicture;
    std::string FId3TagTitle, FId3TagArtist, FId3TagAlbum, FId3TagYear, FId3TagTrack, FId3TagComment,
        FId3TagGenre;
    bool FCopyright = false;
    bool FOriginal = true;
    bool FEnableVBR = false;
    bool FWriteVBRHeader = false;
    bool FCRC = false;
    TMP3Quality FVBRQuality = ql5;
    int32_t FVBRMinBitrate = 128;
    int32_t FVBRMaxBitrate = 192;
    TMP3Quality FQuality = ql5;
    TMP3Mode FMode = STEREO;
    TMP3SampleRate FSampleRate = srDefault;
};

}  // namespace rova
