#include "tags/TagFieldsWriter.h"

#include "tags/FlacCommentRewrite.h"
#include "tags/Id3UserTextRewrite.h"
#include "tags/OggCommentRewrite.h"

namespace rova::tags {

bool CarriesTagFields(OutputFormat format) {
    return format != OutputFormat::Wav;
}

void WriteTagFields(OutputFormat format, const std::string& path, const TagFields& fields) {
    switch (format) {
        case OutputFormat::Flac:
            WriteFlacComments(path, fields);
            return;
        case OutputFormat::OggVorbis:
        case OutputFormat::Opus:
            WriteOggComments(path, fields);
            return;
        case OutputFormat::Mp3:
            WriteId3UserTexts(path, fields);
            return;
        case OutputFormat::Wav:
            return;
    }
}

}  // namespace rova::tags
