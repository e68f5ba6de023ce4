// The FLAC and Opus sinks, checked with the reference tools: flac and metaflac, opusinfo and
// opusdec, ffprobe.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>
#include <filesystem>

#include "EncoderTestSupport.h"
#include "audio/ACS_Flac.h"
#include "audio/ACS_Opus.h"
#include "audio/FlacSeekTable.h"
#include "audio/RipNaming.h"
#include "audio/RipTrackSetup.h"
#include "platform/MainThread.h"
#include "support/FlacOpusChecks.h"
#include "support/GeneratorSource.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

const std::vector<std::string> kComments{"TITLE=Grüße aus Köln", "ARTIST=Künstler", "ALBUM=Album",
                                         "DATE=2026",           "TRACKNUMBER=07", "DESCRIPTION=Recorded with Rova Recorder"};

template <class Sink>
struct SinkFixture {
    TempDir dir;
    TComponent owner;
    TGeneratorSource* source = new TGeneratorSource(&owner);
    Sink* sink = new Sink(&owner);
    std::string file;

    SinkFixture(const char* extension, int channels, int frames) : file(dir.File(std::string("out.") + extension)) {
        source->Channels = channels;
        source->TotalBytes = int64_t{frames} * 2 * channels;
        sink->SetInput(source);
        sink->SetFileName(file);
    }

    // Runs until the source has given `bytes`, then stops; the bytes given in all.
    int64_t RunAndStopAfter(int64_t bytes) {
        source->ReadDelayMs = 20;
        int done = 0;
        sink->OnDone = [&](TComponent*) { ++done; };
        sink->Run();
        EXPECT_TRUE(PumpUntil([&] { return source->Position() >= bytes; }, 20000));
        sink->Stop();
        EXPECT_TRUE(PumpUntil([&] { return sink->Status() == ssIdle && done == 1; }, 20000));
        return source->Position();
    }
};

std::string RawBytes(const std::vector<uint8_t>& bytes, size_t count) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), std::min(count, bytes.size()));
}

// The tags ffprobe reads from the first audio stream (Ogg keeps them there), keys in lower case.
std::map<std::string, std::string> StreamTags(const std::string& file) {
    const CommandResult run =
        RunCommand({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream_tags", "-of",
                    "default=noprint_wrappers=1:nokey=0", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> tags;
    for (const auto& [key, value] : KeyValueLines(run.out))
        tags[QString::fromStdString(key.substr(key.find(':') + 1)).toLower().toStdString()] = value;
    return tags;
}

}  // namespace

TEST(FlacOut, DecodesToExactlyTheInputWithTagsMd5AndSeekTable) {
    struct Case {
        int channels, bits, level, maxChunk;
    };
    // Odd chunks split frames between reads; 8-bit PCM is unsigned.
    for (const Case c : {Case{2, 16, 5, 0}, Case{1, 16, 0, 1001}, Case{2, 16, 8, 4099}, Case{2, 8, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, level " + std::to_string(c.level));
        SinkFixture<TFlacOut> f("flac", c.channels, 44100 * 25 + 17);
        f.source->BitsPerSample = c.bits;
        f.source->TotalBytes = f.source->TotalBytes / 2 * c.bits / 8;
        f.source->MaxChunk = c.maxChunk;
        f.sink->SetCompressionLevel(c.level);
        f.sink->SetComments(kComments);
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
        EXPECT_EQ(f.source->CloseCount.load(), 1);
        EXPECT_TRUE(f.sink->Comments().empty());

        const std::vector<uint8_t> input = f.source->ExpectedBytes();
        std::string expected = RawBytes(input, input.size());
        if (c.bits == 8)
            for (char& sample : expected) sample = static_cast<char>(static_cast<uint8_t>(sample) - 128);
        EXPECT_TRUE(FlacDecoded(f.file) == expected) << "the decoded samples differ from the input";
        const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(expected), QCryptographicHash::Md5);
        EXPECT_EQ(Metaflac(f.file, "--show-md5sum"), md5.toHex().toStdString() + "\n");
        EXPECT_EQ(Metaflac(f.file, "--show-total-samples"), std::to_string(44100 * 25 + 17) + "\n");

        std::string tags = Metaflac(f.file, "--export-tags-to=-");
        std::string expectedTags;
        for (const std::string& line : kComments) expectedTags += line + "\n";
        EXPECT_EQ(tags, expectedTags);
        // A point at the first frame of every ten seconds; the rest placeholders.
        const std::string list = Metaflac(f.file, "--list");
        std::vector<uint64_t> points;
        for (size_t at = 0; (at = list.find("sample_number=", at)) != std::string::npos; ++at)
            points.push_back(std::stoull(list.substr(at + 14)));
        ASSERT_EQ(points.size(), 3u) << list;
        EXPECT_NE(list.find("point 0: sample_number=0, stream_offset=0, frame_samples="), std::string::npos);
        for (size_t i = 1; i < points.size(); ++i) {
            EXPECT_GE(points[i], 441000u * i);
            EXPECT_LT(points[i], 441000u * i + 4608);
        }
        EXPECT_NE(list.find("point 3: PLACEHOLDER"), std::string::npos) << list;
        EXPECT_EQ(Probe(f.file).Tags["title"], "Grüße aus Köln");
    }
}

TEST(FlacOut, StopKeepsEverySampleReadAndFinishesTheHeader) {
    SinkFixture<TFlacOut> f("flac", 2, 44100 * 60);
    const int64_t delivered = f.RunAndStopAfter(5 * 65536);
    const std::string decoded = FlacDecoded(f.file);
    EXPECT_EQ(decoded.size(), static_cast<size_t>(delivered));
    EXPECT_TRUE(decoded == RawBytes(f.source->ExpectedBytes(), decoded.size()));
    EXPECT_NE(Metaflac(f.file, "--show-md5sum"), std::string(32, '0') + "\n");
}

TEST(FlacSeekTable, AVeryLongFileKeepsItsPointsSpreadOverAllOfIt) {
    FlacSeekTable table(44100);
    // Six hours in frames of 4096 samples, 10000 bytes each.
    const uint64_t frames = uint64_t{6} * 3600 * 44100 / 4096;
    for (uint64_t i = 0; i < frames; ++i) table.AddFrame(i * 4096, i * 10000, 4096);
    const std::vector<uint8_t> body = table.Body();
    ASSERT_EQ(body.size(), 18u * FlacSeekTable::kPoints);
    const auto sampleOf = [&](size_t point) {
        uint64_t value = 0;
        for (size_t i = 0; i < 8; ++i) value = value << 8 | body[18 * point + i];
        return value;
    };
    size_t used = 0;
    while (used < FlacSeekTable::kPoints && sampleOf(used) != ~uint64_t{0}) ++used;
    EXPECT_GT(used, static_cast<size_t>(FlacSeekTable::kPoints / 2));
    EXPECT_EQ(sampleOf(0), 0u);
    for (size_t i = 1; i < used; ++i) EXPECT_LT(sampleOf(i - 1), sampleOf(i));
    // The last point lies in the last few minutes, not at the first hours.
    EXPECT_GT(sampleOf(used - 1), (frames * 4096) * 9 / 10);
}

TEST(OpusOut, DecodesToTheInputLengthWithTagsAtTheBitRate) {
    struct Case {
        int channels, rate, kbps;
    };
    for (const Case c : {Case{2, 44100, 128}, Case{1, 44100, 64}, Case{2, 48000, 96}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        const int frames = c.rate * 3 + 441;
        SinkFixture<TOpusOut> f("opus", c.channels, frames);
        f.source->SampleRate = c.rate;
        f.source->MaxChunk = 3001;
        f.sink->SetBitRate(c.kbps * 1000);
        f.sink->SetComments(kComments);
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        ASSERT_EQ(run.Failures, 0) << run.FailureMessage;
        EXPECT_TRUE(f.sink->Comments().empty());
        ExpectValidOpus(f.file);
        // 44100 Hz input comes out at 48 kHz: the same length in time, to the sample.
        const auto expected = static_cast<size_t>((int64_t{frames} * 48000 + c.rate - 1) / c.rate);
        EXPECT_EQ(OpusDecodedFrames(f.file, c.channels), expected);
        const ProbedAudio probed = Probe(f.file);
        EXPECT_EQ(probed.Codec, "opus");
        EXPECT_EQ(probed.Channels, c.channels);
        std::map<std::string, std::string> tags = StreamTags(f.file);
        EXPECT_EQ(tags["title"], "Grüße aus Köln");
        EXPECT_EQ(tags["artist"], "Künstler");
        EXPECT_EQ(tags["album"], "Album");
        EXPECT_EQ(tags["date"], "2026");
        EXPECT_EQ(tags["track"], "07");
        EXPECT_EQ(tags["comment"], "Recorded with Rova Recorder");
        const double kbps = static_cast<double>(std::filesystem::file_size(f.file)) * 8 / (frames / double(c.rate)) / 1000;
        EXPECT_NEAR(kbps, c.kbps, c.kbps * 0.25);
    }
}

TEST(OpusOut, StopKeepsEverySampleReadAndEndsTheStream) {
    SinkFixture<TOpusOut> f("opus", 2, 44100 * 60);
    const int64_t delivered = f.RunAndStopAfter(5 * 65536);
    ExpectValidOpus(f.file);
    EXPECT_EQ(OpusDecodedFrames(f.file, 2), static_cast<size_t>((delivered / 4 * 48000 + 44099) / 44100));
}

// Six channels, which neither sink writes: the start fails with the encoder's message, the source
// is closed again and the file made for the run is removed.
TEST(FlacAndOpusOut, AnUnsupportedFormatFailsTheStartAndLeavesNoFile) {
    const auto failsToStart = [](auto& f, const std::string& message) {
        f.source->Channels = 6;
        const SinkRunResult run = RunSinkToEnd(*f.sink);
        EXPECT_EQ(run.Failures, 1);
        EXPECT_EQ(run.FailureMessage, message);
        EXPECT_EQ(f.source->CloseCount.load(), f.source->OpenCount.load());
        EXPECT_FALSE(std::filesystem::exists(f.file));
    };
    SinkFixture<TFlacOut> flac("flac", 2, 44100);
    failsToStart(flac, "The FLAC encoder does not accept this audio format.");
    SinkFixture<TOpusOut> opus("opus", 2, 44100);
    failsToStart(opus, "The Opus encoder does not accept this audio format.");
}

// Set up as a ripped track, the FLAC and Opus sinks carry the track's comments as Ogg Vorbis
// does, and a track stopped before its end leaves no file, as with every format of a rip.
TEST(FlacAndOpusRips, CarryTheTrackCommentsAndAStoppedTrackLeavesNoFile) {
    const std::vector<std::string> expected = RipVorbisComments(3, "Titel", "Künstler", "Album", "1999");
    {
        SinkFixture<TFlacOut> f("flac", 2, 44100);
        SetUpRipSink(*f.sink, f.file, 3, "Titel", {"Album", "Künstler", "1999"});
        ASSERT_EQ(RunSinkToEnd(*f.sink).Failures, 0);
        std::string lines;
        for (const std::string& line : expected) lines += line + "\n";
        EXPECT_EQ(Metaflac(f.file, "--export-tags-to=-"), lines);
    }
    {
        SinkFixture<TOpusOut> f("opus", 2, 44100);
        SetUpRipSink(*f.sink, f.file, 3, "Titel", {"Album", "Künstler", "1999"});
        ASSERT_EQ(RunSinkToEnd(*f.sink).Failures, 0);
        std::map<std::string, std::string> tags = StreamTags(f.file);
        EXPECT_EQ(tags["title"], "Titel");
        EXPECT_EQ(tags["track"], "03 ");  // the track prefix of every ripped file
    }
    const auto stoppedTrackLeavesNoFile = [](auto& f) {
        SetUpRipSink(*f.sink, f.file, 1, "Titel", {});
        f.RunAndStopAfter(65536);
        EXPECT_FALSE(std::filesystem::exists(f.file)) << f.file;
    };
    SinkFixture<TFlacOut> flac("flac", 2, 44100 * 60);
    stoppedTrackLeavesNoFile(flac);
    SinkFixture<TOpusOut> opus("opus", 2, 44100 * 60);
    stoppedTrackLeavesNoFile(opus);
}
