#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "EncoderTestSupport.h"
#include "audio/ACS_LAME.h"
#include "support/GeneratorSource.h"
#include "support/Mp3Checks.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

// One MP3 frame plus the encoder's delay, in samples per channel.
constexpr int kMp3Slack = 1152 + 1105;

struct Mp3Fixture {
    TempDir dir;
    TComponent owner;
    TGeneratorSource* source = new TGeneratorSource(&owner);
    TMP3Out* sink = new TMP3Out(&owner);
    std::string file = dir.File("out.mp3");

    Mp3Fixture(int channels = 2, double seconds = 2.0) {
        source->Channels = channels;
        source->TotalBytes = static_cast<int64_t>(seconds * 44100) * 2 * channels;
        sink->SetInput(source);
        sink->SetFileName(file);
    }
    int64_t InputFrames() const { return source->TotalBytes / (2 * source->Channels); }
};

void ExpectLengthMatches(const std::string& file, int64_t frames, int sampleRate) {
    const std::vector<int16_t> decoded = DecodeMp3(file);
    EXPECT_NEAR(static_cast<double>(decoded.size() / 2), static_cast<double>(frames), kMp3Slack);
    EXPECT_NEAR(Probe(file).Duration, static_cast<double>(frames) / sampleRate,
                double(kMp3Slack) / sampleRate);
}

}  // namespace

struct CbrCase {
    TMP3BitRate BitRate;
    int Kbps;
};

std::string CbrName(const testing::TestParamInfo<CbrCase>& info) {
    return std::to_string(info.param.Kbps) + "kbps";
}

class MP3OutCbr : public testing::TestWithParam<CbrCase> {};

TEST_P(MP3OutCbr, GivesTheBitRateAndTheLengthFedIn) {
    Mp3Fixture f;
    f.sink->SetBitRate(GetParam().BitRate);
    const SinkRunResult run = RunSinkToEnd(*f.sink);
    ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
    EXPECT_EQ(run.Done, 1);
    const ProbedAudio probed = Probe(f.file);
    EXPECT_EQ(probed.Codec, "mp3");
    EXPECT_EQ(probed.BitRate, GetParam().Kbps * 1000);
    EXPECT_EQ(probed.Channels, 2);
    EXPECT_EQ(probed.SampleRate, 44100);
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
    EXPECT_EQ(f.source->CloseCount.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(BitRates, MP3OutCbr,
                         testing::Values(CbrCase{mybr128, 128}, CbrCase{mybr192, 192}, CbrCase{mybr320, 320}),
                         CbrName);

struct SampleRateCase {
    TMP3SampleRate Setting;
    int InputRate;
    int ExpectedRate;
};

std::string SampleRateName(const testing::TestParamInfo<SampleRateCase>& info) {
    static const char* const names[] = {"Default", "Set32kHz", "Set41kHz", "Set48kHz"};
    return names[info.param.Setting];
}

class MP3OutSampleRate : public testing::TestWithParam<SampleRateCase> {};

TEST_P(MP3OutSampleRate, OutputRateFollowsTheSetting) {
    Mp3Fixture f(2, 1.0);
    f.source->SampleRate = GetParam().InputRate;
    f.source->TotalBytes = GetParam().InputRate * 4;
    f.sink->SetSampleRate(GetParam().Setting);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    EXPECT_EQ(Probe(f.file).SampleRate, GetParam().ExpectedRate);
}

// srDefault leaves the choice to the encoder; 41000 Hz is no MP3 rate and the encoder picks 44100.
INSTANTIATE_TEST_SUITE_P(Rates, MP3OutSampleRate,
                         testing::Values(SampleRateCase{srDefault, 48000, 48000},
                                         SampleRateCase{sr32kHz, 44100, 32000},
                                         SampleRateCase{sr41kHz, 44100, 44100},
                                         SampleRateCase{sr48kHz, 44100, 48000}),
                         SampleRateName);

namespace {
// The four header bytes of the second MPEG frame (the first is the encoder's information
// frame); the file starts with a frame, MPEG-1 layer III.
std::string SecondFrameHeader(const std::string& bytes) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    const size_t length = 144000 * kbps[b(2) >> 4] / rates[(b(2) >> 2) & 3] + ((b(2) >> 1) & 1);
    return bytes.substr(length, 4);
}
}  // namespace

struct HeaderCase {
    TMP3Mode Mode;
    bool Crc, Copyright, Original;
};

class MP3OutHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(MP3OutHeader, FrameHeadersCarryModeAndFlags) {
    const HeaderCase c = GetParam();
    Mp3Fixture f(2, 0.5);
    f.sink->SetMode(c.Mode);
    f.sink->SetCRC(c.Crc);
    f.sink->SetCopyright(c.Copyright);
    f.sink->SetOriginal(c.Original);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    const std::string header = SecondFrameHeader(ReadFileBytes(f.file));
    ASSERT_EQ(static_cast<uint8_t>(header[0]), 0xFF);
    const auto flags = static_cast<uint8_t>(header[3]);
    EXPECT_EQ((static_cast<uint8_t>(header[1]) & 1) == 0, c.Crc);  // protection bit is "absent"
    EXPECT_EQ(flags >> 6, static_cast<int>(c.Mode));
    EXPECT_EQ((flags >> 3 & 1) == 1, c.Copyright);
    EXPECT_EQ((flags >> 2 & 1) == 1, c.Original);
    EXPECT_EQ(Probe(f.file).Channels, c.Mode == MONO ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, MP3OutHeader,
                         testing::Values(HeaderCase{STEREO, false, false, true},
                                         HeaderCase{JOINT_STEREO, true, true, false},
                                         HeaderCase{MONO, false, true, true}));

TEST(MP3Out, MonoInputBecomesTwoIdenticalChannels) {
    Mp3Fixture f(1, 2.0);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    EXPECT_EQ(Probe(f.file).Channels, 2);
    const std::vector<int16_t> decoded = DecodeMp3(f.file);
    ASSERT_GT(decoded.size(), 2u * 44100);
    size_t differing = 0;
    double energy = 0;
    for (size_t i = 0; i + 1 < decoded.size(); i += 2) {
        if (decoded[i] != decoded[i + 1]) ++differing;
        energy += std::abs(decoded[i]);
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(energy / (decoded.size() / 2), 1000.0) << "the tone must come through, not silence";
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
}

TEST(MP3Out, VbrSwapsMinimumAndMaximumGivenTheWrongWayRound) {
    Mp3Fixture f;
    f.sink->SetEnableVBR(true);
    f.sink->SetWriteVBRHeader(true);
    f.sink->SetVBRMinBitrate(320);
    f.sink->SetVBRMaxBitrate(32);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    EXPECT_EQ(f.sink->VBRMinBitrate(), 32);
    EXPECT_EQ(f.sink->VBRMaxBitrate(), 320);
    const CommandResult inspect = RunCommand({"mutagen-inspect", f.file});
    EXPECT_NE(inspect.out.find("(VBR"), std::string::npos) << inspect.out;
    // A minimum of 320 kbit/s taken as given would hold every frame at 320.
    EXPECT_LT(Probe(f.file).BitRate, 320000);
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
}

TEST(MP3Out, TagTextsAreReadBackByATagReader) {
    Mp3Fixture f(2, 1.0);
    f.sink->SetId3TagTitle("Grüße aus Köln");
    f.sink->SetId3TagArtist("Die Ärzte");
    f.sink->SetId3TagAlbum("Straßenmusik");
    f.sink->SetId3TagYear("2024");
    f.sink->SetId3TagTrack("7");
    f.sink->SetId3TagComment("Schön laut");
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    const auto tags = KeyValueLines(RunCommand({"mutagen-inspect", f.file}).out);
    EXPECT_EQ(tags.at("TIT2"), "Grüße aus Köln");
    EXPECT_EQ(tags.at("TPE1"), "Die Ärzte");
    EXPECT_EQ(tags.at("TALB"), "Straßenmusik");
    EXPECT_EQ(tags.at("TDRC"), "2024");
    EXPECT_EQ(tags.at("TRCK"), "7");
    EXPECT_NE(tags.at("COMM").find("Schön laut"), std::string::npos);
    // All texts in full before the audio (ID3v2.3), and the single-byte tag at the end.
    const std::string bytes = ReadFileBytes(f.file);
    EXPECT_EQ(bytes.substr(0, 4), "ID3\x03");
    EXPECT_EQ(bytes.substr(bytes.size() - 128, 3), "TAG");
    EXPECT_EQ(bytes.substr(bytes.size() - 125, 14),
              "Gr\xFC\xDF"
              "e aus K\xF6ln");
}

// A title longer than the 30 characters of the tag at the end, with umlauts: every reader gets it
// whole, the file decodes to its full length and the encoder's information frame, written after
// the tag at the start, still counts the bytes of the audio.
TEST(MP3Out, LongTitleIsReadWholeAndTheInformationFrameStaysRight) {
    const std::string title = "Symphonie Nr. 9 in d-Moll, op. 125 - IV. Presto";
    ASSERT_EQ(title.size(), 47u);
    for (const bool vbr : {false, true}) {
        SCOPED_TRACE(vbr ? "VBR" : "CBR");
        Mp3Fixture f(2, 2.0);
        f.sink->SetEnableVBR(vbr);
        f.sink->SetId3TagTitle(title);
        f.sink->SetId3TagArtist("Wiener Philharmoniker, Dirigent: Karl Böhm");
        ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
        ExpectMp3TagsAndFrameReadEverywhere(f.file, title, "Wiener Philharmoniker, Dirigent: Karl Böhm");
        EXPECT_EQ(Mpg123DecodedFrames(f.file), f.InputFrames());
    }
}

TEST(MP3Out, TextBeyondLatin1KeepsItsCharacters) {
    Mp3Fixture f(2, 1.0);
    f.sink->SetId3TagTitle("夜に駆ける");
    f.sink->SetId3TagArtist("YOASOBI");
    f.sink->SetId3TagAlbum("Grüße");
    f.sink->SetId3TagComment("東京 — 2020");
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    const ProbedAudio probed = Probe(f.file);
    EXPECT_EQ(probed.Tags.at("title"), "夜に駆ける");
    EXPECT_EQ(probed.Tags.at("artist"), "YOASOBI");
    EXPECT_EQ(probed.Tags.at("album"), "Grüße");
    EXPECT_EQ(probed.Tags.at("comment"), "東京 — 2020");
    const auto tags = KeyValueLines(RunCommand({"mutagen-inspect", f.file}).out);
    EXPECT_EQ(tags.at("TIT2"), "夜に駆ける");
    // The single-byte tag at the end keeps what it can hold and no question marks.
    const std::string bytes = ReadFileBytes(f.file);
    const std::string v1 = bytes.substr(bytes.size() - 128);
    ASSERT_EQ(v1.substr(0, 3), "TAG");
    EXPECT_EQ(v1.find('?'), std::string::npos);
    EXPECT_EQ(v1.substr(63, 6), std::string("Gr\xFC\xDF"
                                            "e\0",
                                            6));
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
}

TEST(MP3Out, LongWideTagTextLeavesRoomForTheAudio) {
    Mp3Fixture f(2, 1.0);
    std::string comment;
    for (int i = 0; i < 2000; ++i) comment += "東京の夜 ";
    f.sink->SetId3TagComment(comment);
    const SinkRunResult run = RunSinkToEnd(*f.sink);
    ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
    EXPECT_EQ(Probe(f.file).Tags.at("comment"), comment);
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
}

TEST(MP3Out, SourceWithoutSizeStillGivesTheFullLength) {
    for (const int32_t reported : {-1, -44100}) {
        Mp3Fixture f(2, 1.5);
        f.source->ReportSize = false;
        f.source->ReportedSize = reported;
        ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
        ExpectLengthMatches(f.file, f.InputFrames(), 44100);
    }
}

TEST(MP3Out, AppendModeIsIgnoredAndTheFileRewritten) {
    Mp3Fixture f(2, 0.5);
    WriteFileBytes(f.file, std::string(100000, 'x'));
    f.sink->SetFileMode(foAppend);
    EXPECT_EQ(f.sink->FileMode(), foRewrite);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    EXPECT_EQ(ReadFileBytes(f.file).find("xxxx"), std::string::npos);
    ExpectLengthMatches(f.file, f.InputFrames(), 44100);
}

TEST(MP3Out, StartFailuresAreReportedAndLeaveNothingOpen) {
    {
        Mp3Fixture f;
        f.sink->SetFileName("");
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(run.FailureMessage, "File name is not assigned.");
        EXPECT_EQ(f.source->OpenCount.load(), 0);
    }
    {
        Mp3Fixture f;
        f.sink->SetFileName(f.dir.File("missing/folder/out.mp3"));
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(run.Done, 0);
        EXPECT_EQ(f.source->OpenCount.load(), 0);
    }
    {
        Mp3Fixture f;
        f.source->FailOpen = true;
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(f.sink->Status(), ssIdle);
        EXPECT_FALSE(std::filesystem::exists(f.sink->FileName())) << "an empty file was left behind";
        // The sink can run again once the source works.
        f.source->FailOpen = false;
        EXPECT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    }
}

TEST(MP3Out, ReadErrorMidRunClosesFileAndSource) {
    Mp3Fixture f(2, 4.0);
    f.source->FailOnRead = 5;
    const SinkRunResult run = RunSinkToEnd(*f.sink);
    EXPECT_EQ(run.Failures, 1);
    EXPECT_EQ(run.Done, 0);
    EXPECT_EQ(run.FailureMessage, "Generator read failure");
    EXPECT_EQ(f.source->CloseCount.load(), 1);
    // What was encoded before the failure is a decodable file.
    EXPECT_GT(DecodeMp3(f.file).size(), 0u);
}
