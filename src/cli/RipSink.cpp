#include "cli/RipSink.h"

#include "audio/ACS_LAME.h"
#include "audio/ACS_Vorbis.h"
#include "audio/ACS_Wave.h"
#include "audio/Mp3BitRates.h"
#include "audio/RipNaming.h"

namespace rova::cli {

RipSink::RipSink(TComponent& owner, const RipOptions& options) : FOptions(options) {
    if (options.format == "mp3")
        FSink = FMp3 = new TMP3Out(&owner);
    else if (options.format == "ogg")
        FSink = FVorbis = new TVorbisOut(&owner);
    else
        FSink = new TWaveOut(&owner);
}

void RipSink::PrepareTrack(int track, const std::string& title, const std::string& path) {
    FSink->SetFileName(path);
    if (FMp3) {
        TMP3BitRate bitRate = mybr128;
        OfferedMp3BitRate(FOptions.bitrate, bitRate);  // checked with the options
        FMp3->SetBitRate(bitRate);
        FMp3->SetId3TagTitle(title);
        FMp3->SetId3TagArtist(FOptions.artist);
        FMp3->SetId3TagAlbum(FOptions.album);
        FMp3->SetId3TagComment(kRipComment);
        FMp3->SetId3TagYear(FOptions.year);
        FMp3->SetId3TagTrack(RipTrackPrefix(track));
    }
    if (FVorbis) {
        FVorbis->SetCompression(RipVorbisQuality(FOptions.quality));
        FVorbis->SetComments(RipVorbisComments(track, title, FOptions.artist, FOptions.album, FOptions.year));
    }
    FSink->SetThreadPriority(tpHigher);
    FSink->SetDelay(5);
}

std::string RipExtension(const RipOptions& options) {
    return "." + options.format;
}

}  // namespace rova::cli
