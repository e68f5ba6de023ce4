#include "audio/RipTrackSetup.h"

#include <filesystem>
#include <fstream>

#include "audio/ACS_Flac.h"
#include "audio/ACS_LAME.h"
#include "audio/EncoderFileOut.h"
#include "audio/EncoderQuality.h"
#include "audio/FlacPictureBlock.h"
#include "audio/Mp3BitRates.h"
#include "audio/RipNaming.h"

namespace rova {

void SetUpRipSink(TACSFileOut& sink, const std::string& path, int track, const std::string& title,
                  const RipTags& tags) {
    sink.SetFileName(path);
    sink.SetRemoveCutFile(true);
    if (auto* mp3 = dynamic_cast<TMP3Out*>(&sink)) {
        TMP3BitRate bitRate = mybr128;  // for a rate the lists do not offer
        OfferedMp3BitRate(tags.mp3Kbps, bitRate);
        mp3->SetBitRate(bitRate);
        mp3->SetId3TagTitle(title);
        mp3->SetId3TagArtist(tags.artist);
        mp3->SetId3TagAlbum(tags.album);
        mp3->SetId3TagComment(kRipComment);
        mp3->SetId3TagYear(tags.year);
        mp3->SetId3TagTrack(RipTrackPrefix(track));
        mp3->SetPicture(tags.cover);
    }
    // Ogg Vorbis, FLAC and Opus carry the same comments; FLAC has a block of its own for the cover.
    if (auto* commented = dynamic_cast<TEncoderFileOut*>(&sink)) {
        commented->SetComments(RipVorbisComments(track, title, tags.artist, tags.album, tags.year));
        auto* flac = dynamic_cast<TFlacOut*>(&sink);
        if (flac) flac->SetPicture(tags.cover);
        if (!flac && tags.cover) commented->Comments().push_back(PictureCommentLine(*tags.cover));
    }
    SetEncoderQuality(sink, {tags.vorbisQuality, tags.flacLevel, tags.opusKbps});
    sink.SetThreadPriority(tpHigher);
    sink.SetDelay(5);
}

bool WriteRipPlaylistFile(const std::string& path, const std::vector<std::string>& fileNames) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << RipPlaylistText(fileNames);
    out.close();
    return static_cast<bool>(out);
}

}  // namespace rova
