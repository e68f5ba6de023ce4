#pragma once
// Setting up a file sink for a recording: encoder settings and the tags as the user typed them;
// shared by the window's recorder and `rova record`. Main thread (the sink must be idle).
#include <string>

#include "audio/ACS_Classes.h"

namespace rova {

// UTF-8 texts; an empty comment becomes "Recorded with Rova Recorder".
struct RecordTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string comment;
    std::string year;
    std::string track;
    int mp3Kbps = 128;       // one of the offered MP3 bit rates
    int vorbisQuality = 40;  // 10 … 100
    int flacLevel = 5;       // 0 … 8
    int opusKbps = 128;
};

// MP3: the bit rate and the ID3 texts (year and track trimmed). Ogg Vorbis: the quality and the
// six comments, texts as typed. FLAC and Opus: the compression level or the bit rate, and the
// comments of Ogg Vorbis. WAV: nothing. A stopped recording keeps its file.
void SetUpRecordSink(TACSFileOut& sink, const RecordTags& tags);

}  // namespace rova
