#include "audio/EncoderQuality.h"

#include "audio/ACS_Flac.h"
#include "audio/ACS_Opus.h"
#include "audio/ACS_Vorbis.h"
#include "audio/RipNaming.h"

namespace rova {

void SetEncoderQuality(TACSFileOut& sink, const EncoderQuality& quality) {
    if (auto* vorbis = dynamic_cast<TVorbisOut*>(&sink))
        vorbis->SetCompression(RipVorbisQuality(quality.vorbisQuality));
    if (auto* flac = dynamic_cast<TFlacOut*>(&sink)) flac->SetCompressionLevel(quality.flacLevel);
    if (auto* opus = dynamic_cast<TOpusOut*>(&sink)) opus->SetBitRate(quality.opusKbps * 1000);
}

}  // namespace rova
