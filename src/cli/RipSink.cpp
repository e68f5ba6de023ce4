#include "cli/RipSink.h"

#include "audio/ACS_LAME.h"
#include "audio/ACS_Vorbis.h"
#include "audio/ACS_Wave.h"
#include "audio/FileCreateError.h"
#include "audio/RipMessages.h"
#include "audio/RipTrackSetup.h"

namespace rova::cli {

RipSink::RipSink(TComponent& owner, const RipOptions& options) : FOptions(options) {
    if (options.format == "mp3")
        FSink = new TMP3Out(&owner);
    else if (options.format == "ogg")
        FSink = new TVorbisOut(&owner);
    else
        FSink = new TWaveOut(&owner);
}

void RipSink::PrepareTrack(int track, const std::string& title, const std::string& path) {
    SetUpRipSink(*FSink, path, track, title,
                 {FOptions.album, FOptions.artist, FOptions.year, FOptions.bitrate, FOptions.quality});
}

std::string RipExtension(const RipOptions& options) {
    return "." + options.format;
}

SinkFailure ReadRipFailure(const std::exception& failure) {
    return {SinkFailureText(failure).toStdString(), RipFailureEndsRip(failure)};
}

}  // namespace rova::cli
