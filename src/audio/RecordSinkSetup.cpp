#include "audio/RecordSinkSetup.h"

#include "audio/ACS_LAME.h"
#include "audio/EncoderFileOut.h"
#include "audio/EncoderQuality.h"
#include "audio/Mp3BitRates.h"

namespace rova {

namespace {

const char* const kDefaultComment = "Recorded with Rova Recorder";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

}  // namespace

void SetUpRecordSink(TACSFileOut& sink, const RecordTags& tags) {
    const std::string comment = tags.comment.empty() ? kDefaultComment : tags.comment;
    // A recording stopped early is still the user's recording (the same sink may have ripped).
    sink.SetRemoveCutFile(false);
    if (auto* mp3 = dynamic_cast<TMP3Out*>(&sink)) {
        if (TMP3BitRate bitRate; OfferedMp3BitRate(tags.mp3Kbps, bitRate)) mp3->SetBitRate(bitRate);
        mp3->SetId3TagTitle(tags.title);
        mp3->SetId3TagArtist(tags.artist);
        mp3->SetId3TagAlbum(tags.album);
        mp3->SetId3TagComment(comment);
        mp3->SetId3TagYear(Trimmed(tags.year));
        mp3->SetId3TagTrack(Trimmed(tags.track));
    }
    if (auto* commented = dynamic_cast<TEncoderFileOut*>(&sink))
        commented->SetComments({"ARTIST=" + tags.artist, "TITLE=" + tags.title, "ALBUM=" + tags.album,
                                "TRACKNUMBER=" + tags.track, "DESCRIPTION=" + comment, "DATE=" + tags.year});
    SetEncoderQuality(sink, {tags.vorbisQuality, tags.flacLevel, tags.opusKbps});
}

}  // namespace rova
