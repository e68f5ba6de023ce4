#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "EncoderTestSupport.h"
#include "audio/ACS_Vorbis.h"
#include "platform/MainThread.h"
#include "support/GeneratorSource.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

struct VorbisFixture {
    TempDir dir;
    TComponent owner;
    TGeneratorSource* source = new TGeneratorSource(&owner);
    TVorbisOut* sink = new TVorbisOut(&owner);
    std::string file = dir.File("out.ogg");

    VorbisFixture(int channels = 2, double seconds = 2.0) {
        source->Channels = channels;
        source->TotalBytes = static_cast<int64_t>(seconds * 44100) * 2 * channels;
        sink->SetInput(source);
        sink->SetFileName(file);
    }
};

// ogginfo must accept the file without a warning or an error.
void ExpectValidOgg(const std::string& file) {
    const CommandResult info = RunCommand({"ogginfo", file});
    EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
    EXPECT_EQ(info.out.find("WARNING"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("ERROR"), std::string::npos) << info.out;
}

std::vector<std::string> ListComments(const std::string& file) {
    const CommandResult listed = RunCommand({"vorbiscomment", "-l", file});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> lines;
    std::string line;
    for (const char c : listed.out) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

}  // namespace

TEST(VorbisOut, StereoAndMonoFilesAreValidAndKeepTheirLength) {
    for (const int channels : {2, 1}) {
        VorbisFixture f(channels, 3.0);
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
        EXPECT_EQ(run.Done, 1);
        ExpectValidOgg(f.file);
        const ProbedAudio probed = Probe(f.file);
        EXPECT_EQ(probed.Codec, "vorbis");
        EXPECT_EQ(probed.Channels, channels);
        EXPECT_EQ(probed.SampleRate, 44100);
        EXPECT_NEAR(probed.Duration, 3.0, 0.001);
        EXPECT_EQ(DecodeWithFfmpeg(f.file, channels).size(), static_cast<size_t>(3 * 44100 * channels));
        EXPECT_EQ(f.source->CloseCount.load(), 1);
    }
}

TEST(VorbisOut, CommentsFollowTheKeyAndValueRulesAndAreEmptiedAfterTheRun) {
    VorbisFixture f(2, 0.5);
    f.sink->SetComments(
        {"ARTIST=A", "TITLE=B", "ARTIST=C", "no separator", "DESCRIPTION=Grüße=viele", "DATE="});
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    const std::vector<std::string> expected{"ARTIST=A", "TITLE=B", "ARTIST=A", "=", "DESCRIPTION=Grüße=viele",
                                            "DATE="};
    EXPECT_EQ(ListComments(f.file), expected);
    EXPECT_TRUE(f.sink->Comments().empty());
    ExpectValidOgg(f.file);
}

TEST(VorbisOut, AppendChainsASecondStream) {
    VorbisFixture f(2, 1.0);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    f.sink->SetFileMode(foAppend);
    EXPECT_EQ(f.sink->FileMode(), foAppend);
    f.sink->Comments().push_back("TITLE=Zweiter Teil");
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    ExpectValidOgg(f.file);
    const CommandResult info = RunCommand({"ogginfo", f.file});
    EXPECT_NE(info.out.find("New logical stream (#2, serial: 00000001)"), std::string::npos) << info.out;
    EXPECT_EQ(f.sink->Serial(), 0);
    // Each link keeps its full second.
    const std::string length = "Playback length: 0m:01.000s";
    const auto first = info.out.find(length);
    ASSERT_NE(first, std::string::npos) << info.out;
    EXPECT_NE(info.out.find(length, first + 1), std::string::npos) << info.out;
}

TEST(VorbisOut, AppendAfterContentThatIsNoWholeOggFileStillAddsTheStream) {
    std::string cutOgg;
    {
        VorbisFixture earlier(2, 1.0);
        ASSERT_EQ(RunSinkToEnd(*earlier.sink).Done, 1);
        cutOgg = ReadFileBytes(earlier.file).substr(0, 5000);
    }
    for (const std::string& existing : {std::string(3000, 'x'), cutOgg}) {
        VorbisFixture f(2, 1.0);
        WriteFileBytes(f.file, existing);
        f.sink->SetFileMode(foAppend);
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
        const std::string bytes = ReadFileBytes(f.file);
        EXPECT_EQ(bytes.substr(0, existing.size()), existing);
        EXPECT_GT(bytes.size(), existing.size() + 4000);
    }
}

TEST(VorbisOut, StopKeepsTheAudioHeldByTheEncoderAndEndsTheStream) {
    VorbisFixture f(2, 30.0);
    f.source->ReadDelayMs = 20;
    int done = 0;
    f.sink->OnDone = [&](TComponent*) { ++done; };
    f.sink->Run();
    ASSERT_TRUE(PumpUntilNotified([&] { return f.source->Position() >= 5 * 65536; }, 20000));
    f.sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return f.sink->Status() == ssIdle && done == 1; }, 20000));
    ExpectValidOgg(f.file);
    // Every sample read from the source is in the file.
    const size_t delivered = static_cast<size_t>(f.source->Position()) / 2;
    EXPECT_EQ(DecodeWithFfmpeg(f.file, 2).size(), delivered);
}

TEST(VorbisOut, SourceWithoutDataGivesHeadersAndAnEndPage) {
    VorbisFixture f(2, 0.0);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    // libvorbis gives an empty stream's end page granule position 0, which ogginfo notes (it
    // does the same for oggenc's files); the stream must still be complete and ended.
    const CommandResult info = RunCommand({"ogginfo", f.file});
    EXPECT_NE(info.out.find("Logical stream 1 ended"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("WARNING"), std::string::npos) << info.out;
    EXPECT_TRUE(DecodeWithFfmpeg(f.file, 2).empty());
    // The last page carries the end-of-stream flag.
    const std::string bytes = ReadFileBytes(f.file);
    const auto lastPage = bytes.rfind("OggS");
    ASSERT_NE(lastPage, std::string::npos);
    EXPECT_TRUE(bytes[lastPage + 5] & 0x04);
}

TEST(VorbisOut, ManagedBitRateIsPassedToTheEncoder) {
    VorbisFixture f(2, 2.0);
    f.sink->SetDesiredNominalBitrate(br128);
    ASSERT_EQ(RunSinkToEnd(*f.sink).Done, 1);
    ExpectValidOgg(f.file);
    EXPECT_EQ(Probe(f.file).BitRate, 128000);
}

TEST(VorbisOut, BitRateSettersKeepMinimumNominalMaximumInOrder) {
    VorbisFixture f;
    TVorbisOut& sink = *f.sink;
    EXPECT_EQ(sink.DesiredNominalBitrate(), brAutoSelect);
    sink.SetDesiredMaximumBitrate(br192);  // ignored without a nominal rate
    EXPECT_EQ(sink.DesiredMaximumBitrate(), brAutoSelect);
    sink.SetDesiredNominalBitrate(br128);
    EXPECT_EQ(sink.DesiredMaximumBitrate(), br128);
    sink.SetDesiredMaximumBitrate(br64);  // below nominal: ignored
    EXPECT_EQ(sink.DesiredMaximumBitrate(), br128);
    sink.SetDesiredMaximumBitrate(br320);
    EXPECT_EQ(sink.DesiredMaximumBitrate(), br320);
    sink.SetMinimumBitrate(br160);  // above nominal: ignored
    EXPECT_EQ(sink.MinimumBitrate(), brAutoSelect);
    sink.SetMinimumBitrate(br96);
    EXPECT_EQ(sink.MinimumBitrate(), br96);
    sink.SetDesiredNominalBitrate(br64);  // pulls the minimum down with it
    EXPECT_EQ(sink.MinimumBitrate(), br64);
    EXPECT_EQ(sink.DesiredMaximumBitrate(), br320);
    sink.SetDesiredNominalBitrate(brAutoSelect);
    EXPECT_EQ(sink.DesiredMaximumBitrate(), brAutoSelect);
    EXPECT_EQ(sink.MinimumBitrate(), brAutoSelect);
}

TEST(VorbisOut, FormatOrQualityTheEncoderRejectsFailsTheStart) {
    struct Case {
        int SampleRate;
        float Quality;
        TVorbisBitRate Nominal;
    };
    for (const Case c :
         {Case{44100, -0.5f, brAutoSelect}, Case{400000, 0.2f, brAutoSelect}, Case{8000, 0.2f, br499}}) {
        VorbisFixture f;
        f.source->SampleRate = c.SampleRate;
        f.sink->SetCompression(c.Quality);
        f.sink->SetDesiredNominalBitrate(c.Nominal);
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(run.Done, 0);
        EXPECT_EQ(run.FailureMessage, "The Ogg Vorbis encoder does not accept this audio format or quality.");
        EXPECT_EQ(f.source->CloseCount.load(), f.source->OpenCount.load());
        EXPECT_EQ(f.sink->Status(), ssIdle);
        // The file made for the run is not left behind empty.
        EXPECT_FALSE(std::filesystem::exists(f.sink->FileName())) << c.SampleRate;
    }
}

TEST(VorbisOut, StartAndReadFailuresAreReported) {
    {
        VorbisFixture f;
        f.sink->SetFileName("");
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.FailureMessage, "File name is not assigned.");
        EXPECT_EQ(f.source->OpenCount.load(), 0);
    }
    {
        VorbisFixture f(2, 10.0);
        f.source->FailOnRead = 12;
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(run.Done, 0);
        EXPECT_EQ(f.source->CloseCount.load(), 1);
        EXPECT_TRUE(f.sink->Comments().empty());
        // What was read before the failure is kept in a properly ended stream.
        ExpectValidOgg(f.file);
        EXPECT_EQ(DecodeWithFfmpeg(f.file, 2).size(), static_cast<size_t>(f.source->Position()) / 2);
    }
}
