// Fields written into finished files of each format: read back by the format's own tool and by
// mutagen, a field of the same name replaced, the other tags kept, the decoded sound unchanged. In
// Ogg files the audio pages stay byte for byte while the comments fit the header pages they had.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "TagReaders.h"
#include "support/DiscImage.h"
#include "support/FlacOpusChecks.h"
#include "support/TestTools.h"
#include "tags/TagFieldsWriter.h"

using namespace rova::test;
using rova::OutputFormat;
using rova::tags::TagFields;
using rova::tags::WriteTagFields;

namespace {

struct FormatCase {
    const char* word;
    OutputFormat format;
};

const FormatCase kFormats[] = {
    {"flac", OutputFormat::Flac},
    {"ogg", OutputFormat::OggVorbis},
    {"opus", OutputFormat::Opus},
    {"mp3", OutputFormat::Mp3},
};

// Where the audio pages of an Ogg file begin: the first page with a granule position beyond 0.
size_t OggAudioStart(const std::string& file) {
    size_t at = 0;
    while (at + 27 <= file.size()) {
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | static_cast<uint8_t>(file[at + 6 + i]);
        if (granule != 0 && granule != ~uint64_t{0}) return at;
        const auto segments = static_cast<uint8_t>(file[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(file[at + 27 + i]);
        at += 27 + segments + body;
    }
    return std::string::npos;
}

// The format's own check of the whole file.
void ExpectSound(const FormatCase& format, const std::string& file) {
    if (format.format == OutputFormat::Flac) FlacDecoded(file);  // flac -t clean
    if (format.format == OutputFormat::Opus) ExpectValidOpus(file);
    if (format.format == OutputFormat::OggVorbis) {
        const CommandResult check = RunCommand({"ogginfo", file});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    }
}

class TagRewrite : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<DiscTrack> tracks{DiscTrack::Seconds(3, 440, 550)};
    std::string cue = WriteDiscImage(dir.Path(), tracks);
    ScopedCdImages images{{cue}};

    // Track 1 ripped without ReplayGain values, titled "Eins" on the album "Platte".
    std::string Ripped(const FormatCase& format) {
        const std::string out = dir.File(format.word);
        std::filesystem::create_directory(out);
        const CommandResult rip = RunCommand({BinaryFolder() + "/rova", "rip", "--tracks", "1", "--out", out,
                                              "--format", format.word, "--album", "Platte", "--titles", "Eins",
                                              "--no-replaygain"});
        EXPECT_EQ(rip.exitCode, 0) << rip.err;
        return out + "/01 Eins." + format.word;
    }
};

TEST_F(TagRewrite, FieldsAreReadBackAndReplacedWhileTheSoundStaysTheSame) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.word);
        const std::string file = Ripped(format);
        const std::string before = ReadFileBytes(file);
        const std::string sound = DecodedPcm(file);
        ASSERT_FALSE(sound.empty());
        const TagMap untouched = ToolTags(file);
        EXPECT_EQ(untouched.count("REPLAYGAIN_TRACK_GAIN"), 0u);

        WriteTagFields(format.format, file, {{"REPLAYGAIN_TRACK_GAIN", "-1.00 dB"}, {"REPLAYGAIN_TRACK_PEAK", "0.5"}});
        WriteTagFields(format.format, file, {{"replaygain_track_gain", "+2.50 dB"}});
        for (const TagMap& read : {ToolTags(file), MutagenTags(file)}) {
            EXPECT_EQ(read.at("REPLAYGAIN_TRACK_GAIN"), "+2.50 dB");
            EXPECT_EQ(read.at("REPLAYGAIN_TRACK_PEAK"), "0.5");
        }
        const TagMap written = ToolTags(file);
        for (const auto& [name, value] : untouched) EXPECT_EQ(written.at(name), value) << name;
        EXPECT_TRUE(DecodedPcm(file) == sound);
        ExpectSound(format, file);
        if (format.format == OutputFormat::OggVorbis || format.format == OutputFormat::Opus) {
            const std::string after = ReadFileBytes(file);
            const size_t audio = OggAudioStart(before);
            ASSERT_NE(audio, std::string::npos);
            EXPECT_TRUE(after.substr(after.size() - (before.size() - audio)) == before.substr(audio))
                << "the audio pages changed";
        }
    }
}

// A field larger than the header pages held: Ogg needs more pages, and the audio pages after them
// are numbered on.
TEST_F(TagRewrite, AFieldLargerThanTheHeaderPagesKeepsTheFileSound) {
    const std::string large(300000, 'x');
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.word);
        const std::string file = Ripped(format);
        const std::string sound = DecodedPcm(file);
        WriteTagFields(format.format, file, {{"LARGE", large}, {"REPLAYGAIN_ALBUM_GAIN", "-3.00 dB"}});
        const TagMap read = MutagenTags(file);
        EXPECT_EQ(read.at("LARGE").size(), large.size());
        EXPECT_EQ(read.at("REPLAYGAIN_ALBUM_GAIN"), "-3.00 dB");
        EXPECT_TRUE(DecodedPcm(file) == sound);
        ExpectSound(format, file);
    }
}

TEST_F(TagRewrite, AFileThatIsNotOfItsFormatIsLeftAsItWas) {
    const std::string file = dir.File("fake.ogg");
    WriteFileBytes(file, "OggS but nothing else");
    for (OutputFormat format : {OutputFormat::OggVorbis, OutputFormat::Flac})
        EXPECT_THROW(WriteTagFields(format, file, {{"A", "b"}}), std::exception);
    EXPECT_EQ(ReadFileBytes(file), "OggS but nothing else");
}

}  // namespace
