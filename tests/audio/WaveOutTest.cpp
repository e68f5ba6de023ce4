// WAV files written by the sink, read back by sox and ffprobe; appending; header sizes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/ACS_Wave.h"
#include "platform/MainThread.h"
#include "support/GeneratorSource.h"
#include "support/TestTools.h"

using namespace rova;
using rova::test::RunCommand;
using rova::test::TGeneratorSource;

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

class WaveOut : public ::testing::Test {
protected:
    rova::test::TempDir dir;
    TComponent owner;
    TGeneratorSource* source = new TGeneratorSource(&owner);
    TWaveOut* sink = new TWaveOut(&owner);
    std::atomic<int> done{0};
    // Written on the worker; `failure` is read after `failures` has counted it.
    std::atomic<int> failures{0};
    std::string failure;

    void SetUp() override {
        sink->SetInput(source);
        sink->OnDone = [this](TComponent*) { ++done; };
        sink->OnThreadException = [this](TComponent*, const std::exception& e) {
            failure = e.what();
            ++failures;
        };
    }
    void Format(int bits, int channels, int rate, double seconds) {
        source->BitsPerSample = bits;
        source->Channels = channels;
        source->SampleRate = rate;
        source->TotalBytes = static_cast<int64_t>(seconds * rate) * channels * bits / 8;
    }
    // Runs the sink to its end; false if it failed or hung.
    bool Record(const std::string& file, TFileOutputMode mode = foRewrite) {
        sink->SetFileName(file);
        sink->SetFileMode(mode);
        const int before = done;
        const int failedBefore = failures;
        sink->Run();
        return PumpUntilNotified([&] { return (done > before || failures > failedBefore) && sink->Status() == ssIdle; },
                         20000) &&
               failures == failedBefore;
    }
    // What ffprobe says of the file's first stream.
    std::string Probe(const std::string& file) {
        auto r = RunCommand({"ffprobe", "-v", "error", "-show_entries",
                             "stream=codec_name,sample_rate,channels,bits_per_sample:stream=duration", "-of",
                             "default=nw=1", file});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    double SoxSeconds(const std::string& file) {
        auto r = RunCommand({"sox", "--i", "-D", file});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return std::stod(r.out);
    }
    // 16-bit samples that ffmpeg decodes from the file.
    std::vector<int16_t> Decode(const std::string& file, int channels) {
        auto r = RunCommand({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-ac", std::to_string(channels), "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<int16_t> samples(r.out.size() / 2);
        std::memcpy(samples.data(), r.out.data(), samples.size() * 2);
        return samples;
    }
};

TEST_F(WaveOut, PcmFilesAreReadRightBySoxAndFfprobe) {
    struct Case {
        int bits, channels, rate;
        const char* codec;
    };
    const Case cases[] = {{8, 1, 22050, "pcm_u8"}, {8, 2, 44100, "pcm_u8"}, {16, 1, 48000, "pcm_s16le"},
                          {16, 2, 44100, "pcm_s16le"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bit, " + std::to_string(c.channels) + " ch");
        Format(c.bits, c.channels, c.rate, 1.5);
        const std::string file = dir.File("pcm.wav");
        ASSERT_TRUE(Record(file)) << failure;
        const std::string bytes = rova::test::ReadFileBytes(file);
        ASSERT_EQ(bytes.size(), 44 + static_cast<size_t>(source->TotalBytes));
        EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
        const auto expected = source->ExpectedBytes();
        EXPECT_EQ(0, std::memcmp(bytes.data() + 44, expected.data(), expected.size()));
        const std::string probe = Probe(file);
        EXPECT_NE(probe.find(std::string("codec_name=") + c.codec), std::string::npos) << probe;
        EXPECT_NE(probe.find("sample_rate=" + std::to_string(c.rate)), std::string::npos) << probe;
        EXPECT_NE(probe.find("channels=" + std::to_string(c.channels)), std::string::npos) << probe;
        EXPECT_NEAR(SoxSeconds(file), 1.5, 0.001);
    }
}

TEST_F(WaveOut, AdpcmFilesDecodeCloseToTheSource) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(std::to_string(channels) + " ch");
        Format(16, channels, 44100, 2.0);
        source->Frequency = 440;
        source->RightFrequency = 660;
        sink->SetWavType(wtDVIADPCM);
        const std::string file = dir.File("adpcm.wav");
        ASSERT_TRUE(Record(file)) << failure;
        const std::string bytes = rova::test::ReadFileBytes(file);
        const int samplesPerBlock = channels == 1 ? 1017 : 505;
        EXPECT_EQ((bytes.size() - 60) % 512, 0u);
        EXPECT_EQ(Le32(bytes, 56), bytes.size() - 60);
        EXPECT_EQ(Le32(bytes, 48) % samplesPerBlock, 0u);
        EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
        EXPECT_NE(Probe(file).find("codec_name=adpcm_ima_wav"), std::string::npos);

        const auto decoded = Decode(file, channels);
        const auto raw = source->ExpectedBytes();
        const size_t count = std::min(decoded.size(), raw.size() / 2);
        ASSERT_GE(count, raw.size() / 2 - 2048);
        double signal = 0, noise = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto original = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
            signal += double(original) * original;
            noise += double(original - decoded[i]) * (original - decoded[i]);
        }
        EXPECT_GT(10 * std::log10(signal / noise), 25.0);
        EXPECT_NEAR(SoxSeconds(file), 2.0, 0.03);
    }
}

TEST_F(WaveOut, HeaderMatchesWhatWasWrittenWhenSizeIsUnknownOrTheRunStopsEarly) {
    Format(16, 2, 44100, 1.0);
    source->ReportSize = false;
    source->ReportedSize = -1;
    const std::string unknown = dir.File("unknown.wav");
    ASSERT_TRUE(Record(unknown));
    std::string bytes = rova::test::ReadFileBytes(unknown);
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);

    source->ReportSize = true;
    source->TotalBytes = 1 << 28;
    source->ReadDelayMs = 2;
    const std::string stopped = dir.File("stopped.wav");
    sink->SetFileName(stopped);
    sink->Run();
    PumpEventsFor(50);
    sink->Stop();
    ASSERT_TRUE(PumpUntilNotified([&] { return done == 2 && sink->Status() == ssIdle; }, 10000));
    bytes = rova::test::ReadFileBytes(stopped);
    EXPECT_LT(bytes.size(), 1u << 28);
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
    EXPECT_NEAR(SoxSeconds(stopped), double(bytes.size() - 44) / 176400, 1e-6);
}

TEST_F(WaveOut, AdpcmSourceEndingOnABlockBoundaryGetsOneSilentBlock) {
    Format(16, 1, 44100, 0);
    source->TotalBytes = 3 * 1017 * 2;
    sink->SetWavType(wtDVIADPCM);
    const std::string file = dir.File("boundary.wav");
    ASSERT_TRUE(Record(file));
    const std::string bytes = rova::test::ReadFileBytes(file);
    EXPECT_EQ(bytes.size(), 60u + 4 * 512);
    EXPECT_EQ(Le32(bytes, 48), 4u * 1017);
}

TEST_F(WaveOut, AppendedRunsPlayAsOneContinuousFile) {
    struct Case {
        TWavType type;
        double tolerance;
    };
    for (const Case c : {Case{wtPCM, 0.0001}, Case{wtDVIADPCM, 0.05}}) {
        SCOPED_TRACE(c.type == wtPCM ? "PCM" : "ADPCM");
        Format(16, 2, 44100, 1.0);
        sink->SetWavType(c.type);
        sink->SetBlockSize(512);  // appending to the PCM file took its frame size
        const std::string file = dir.File(c.type == wtPCM ? "append.wav" : "append-adpcm.wav");
        ASSERT_TRUE(Record(file, foAppend));  // not there yet: a full new file
        const size_t first = rova::test::ReadFileBytes(file).size();
        sink->SetWavType(wtPCM);  // the file's own format wins when appending
        ASSERT_TRUE(Record(file, foAppend)) << failure;
        EXPECT_EQ(sink->WavType(), c.type);
        const std::string bytes = rova::test::ReadFileBytes(file);
        const size_t dataStart = c.type == wtPCM ? 44 : 60;
        EXPECT_GT(bytes.size(), first);
        EXPECT_EQ(Le32(bytes, dataStart - 4), bytes.size() - dataStart);
        EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
        EXPECT_NEAR(SoxSeconds(file), 2.0, c.tolerance);
        if (c.type == wtPCM) {
            const auto once = source->ExpectedBytes();
            EXPECT_EQ(0, std::memcmp(bytes.data() + 44 + once.size(), once.data(), once.size()));
        } else {
            EXPECT_EQ(Le32(bytes, 48), (bytes.size() - 60) / 512 * 505);
        }
    }
}

// A WAV file of D data bytes whose data are a hole in the file: gigabytes of silence that take no
// disk space, so a run can cross the 4 GiB a WAV file holds in a second.
void WriteSparsePcmWave(const std::string& file, uint32_t dataBytes) {
    std::string h = "RIFF----WAVEfmt ";
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i));
    };
    const auto put16 = [&](uint16_t v) { h += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
    put32(16), put16(1), put16(2), put32(44100), put32(176400), put16(4), put16(16);
    h += "data";
    put32(dataBytes);
    const uint32_t riff = dataBytes + 36;
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(riff >> (8 * i));
    rova::test::WriteFileBytes(file, h);
    std::filesystem::resize_file(file, 44 + uint64_t{dataBytes});
}

// sox's sample count of a whole file, from its header.
uint64_t SoxSamples(const std::string& file) {
    auto r = RunCommand({"sox", "--i", "-s", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return std::stoull(r.out);
}

// The 16-bit stereo PCM sox decodes from `file`, starting at sample frame `from`.
std::string SoxPcmFrom(const std::string& file, uint64_t from) {
    auto r = RunCommand({"sox", file, "-t", "raw", "-", "trim", std::to_string(from) + "s"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST_F(WaveOut, AppendingPastFourGibGoesOnInANumberedFileAndLosesNoSample) {
    const uint64_t fullData = 0xFFFFFFFFull - 36 - (0xFFFFFFFFull - 36) % 4;  // whole frames below 2^32 - 8
    Format(16, 2, 44100, 0);
    source->TotalBytes = 3 << 20;
    const auto expected = source->ExpectedBytes();
    const std::string expectedPcm(expected.begin(), expected.end());
    struct Case {
        const char* name;
        uint64_t room;  // data bytes the existing file takes before it is full
    };
    for (const Case c : {Case{"one MiB left", 1 << 20}, Case{"already full", 0}}) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("long.wav");
        const std::string taken = dir.File("long-02.wav");  // an earlier recording's: stays as it is
        rova::test::WriteFileBytes(taken, "not mine");
        const auto before = static_cast<uint32_t>(fullData - c.room);
        WriteSparsePcmWave(file, before);
        ASSERT_TRUE(Record(file, foAppend)) << failure;
        const std::string next = dir.File("long-03.wav");
        ASSERT_EQ(sink->ContinuationFiles(), std::vector<std::string>{next});
        EXPECT_EQ(sink->ContinuationNotice(),
                  "Eine WAV-Datei fasst höchstens 4 GB. Die Aufnahme wurde in der Datei \"long-03.wav\" "
                  "fortgesetzt.");
        EXPECT_EQ(rova::test::ReadFileBytes(taken), "not mine");

        // Every header tells the truth, and together the files hold every sample.
        EXPECT_EQ(std::filesystem::file_size(file), 44 + fullData);
        std::string head(44, '\0');
        std::ifstream(file, std::ios::binary).read(head.data(), 44);
        EXPECT_EQ(Le32(head, 4), fullData + 36);
        EXPECT_EQ(Le32(head, 40), fullData);
        EXPECT_EQ(SoxSamples(file), fullData / 4);
        EXPECT_EQ(SoxSamples(next), (expected.size() - c.room) / 4);
        EXPECT_EQ(SoxSamples(file) + SoxSamples(next), (before + expected.size()) / 4);
        const std::string probe = Probe(next);
        EXPECT_NE(probe.find("codec_name=pcm_s16le"), std::string::npos) << probe;
        EXPECT_EQ(SoxPcmFrom(file, before / 4) + SoxPcmFrom(next, 0), expectedPcm);
        // Gigabytes of silence on a small disk: gone at once.
        std::filesystem::remove(file);
        std::filesystem::remove(next);
    }
}

TEST_F(WaveOut, AppendRefusalsLeaveTheFileUntouched) {
    Format(16, 2, 44100, 0.5);
    const std::string wav = dir.File("existing.wav");
    ASSERT_TRUE(Record(wav));
    const std::string foreign = dir.File("notes.wav");
    rova::test::WriteFileBytes(foreign, std::string(3000, 'x'));

    struct Case {
        std::string file;
        int rate, bits;
        const char* message;
    };
    const Case cases[] = {{wav, 48000, 16, "Cannot append data in different audio format."},
                          {wav, 44100, 8, "Cannot append data in different audio format."},
                          {foreign, 44100, 16, "Cannot append data to this .wav file."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string before = rova::test::ReadFileBytes(c.file);
        Format(c.bits, 2, c.rate, 0.5);
        EXPECT_FALSE(Record(c.file, foAppend));
        EXPECT_EQ(failure, c.message);
        EXPECT_EQ(rova::test::ReadFileBytes(c.file), before);
        EXPECT_FALSE(source->Busy());
        EXPECT_EQ(sink->Status(), ssIdle);
    }
}

TEST_F(WaveOut, StartRefusals) {
    Format(8, 1, 8000, 0.1);
    sink->SetWavType(wtDVIADPCM);
    EXPECT_FALSE(Record(dir.File("eight.wav")));
    EXPECT_EQ(failure, "Cannot encode 8 bit sound into ADPCM.");
    EXPECT_FALSE(source->Busy());

    EXPECT_FALSE(Record(""));
    EXPECT_EQ(failure, "File name is not assigned.");

    // Appending to a PCM file leaves its frame size as the block size: no ADPCM run may use it.
    Format(16, 2, 44100, 0.1);
    sink->SetWavType(wtPCM);
    ASSERT_TRUE(Record(dir.File("pcm.wav"), foAppend));
    ASSERT_TRUE(Record(dir.File("pcm.wav"), foAppend));
    EXPECT_EQ(sink->BlockSize(), 4);
    sink->SetWavType(wtDVIADPCM);
    EXPECT_FALSE(Record(dir.File("adpcm.wav")));
    EXPECT_EQ(failure, "Cannot encode ADPCM blocks of 4 bytes.");
    EXPECT_FALSE(source->Busy());

    // A source that cannot open: a file made for the run goes again, one appended to stays.
    sink->SetWavType(wtPCM);
    source->FailOpen = true;
    const std::string kept = rova::test::ReadFileBytes(dir.File("pcm.wav"));
    EXPECT_FALSE(Record(dir.File("pcm.wav"), foAppend));
    EXPECT_EQ(rova::test::ReadFileBytes(dir.File("pcm.wav")), kept);
    EXPECT_FALSE(Record(dir.File("new.wav")));
    EXPECT_EQ(failure, "Generator refuses to open");
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.wav")));
}

TEST_F(WaveOut, PropertiesRefuseInvalidValues) {
    sink->SetWavType(wtMSADPCM);
    EXPECT_EQ(sink->WavType(), wtPCM);
    sink->SetWavType(wtDVIADPCM);
    EXPECT_EQ(sink->WavType(), wtDVIADPCM);
    for (uint16_t bad : {uint16_t(510), uint16_t(0)}) {
        sink->SetBlockSize(bad);
        EXPECT_EQ(sink->BlockSize(), 512);
    }
    sink->SetBlockSize(1024);
    EXPECT_EQ(sink->BlockSize(), 1024);

    Format(16, 2, 44100, 60);
    source->ReadDelayMs = 2;
    sink->SetFileName(dir.File("busy.wav"));
    sink->Run();
    sink->SetBlockSize(256);
    sink->SetWavType(wtPCM);
    EXPECT_EQ(sink->BlockSize(), 1024);
    EXPECT_EQ(sink->WavType(), wtDVIADPCM);
    sink->Stop();
    EXPECT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 10000));
}

TEST_F(WaveOut, FailedWriteIsReportedAndTheHeaderCoversWhatWasWritten) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 100000;  // the disk is "full" at 100 kB
    setrlimit(RLIMIT_FSIZE, &limit);
    Format(16, 2, 44100, 5.0);
    const std::string file = dir.File("full.wav");
    const bool ok = Record(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(done, 0);
    EXPECT_NE(failure.find("Write error"), std::string::npos) << failure;
    const std::string bytes = rova::test::ReadFileBytes(file);
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_FALSE(source->Busy());
}

TEST_F(WaveOut, FailedReadEndsTheRunNormally) {
    Format(16, 2, 44100, 5.0);
    source->FailOnRead = 4;
    const std::string file = dir.File("cut.wav");
    ASSERT_TRUE(Record(file));
    EXPECT_EQ(done, 1);
    const std::string bytes = rova::test::ReadFileBytes(file);
    EXPECT_EQ(bytes.size(), 44u + 3 * 16384);
    EXPECT_EQ(Le32(bytes, 40), 3u * 16384);
}

}  // namespace

// While a run goes on, about every second the header is brought up to the data on disk, so that a
// run cut short (a crash, a kill, a power loss) leaves a file that reads as what it holds: in a new
// file and in an appended one, PCM and ADPCM (whose sample count follows too).
TEST_F(WaveOut, TheHeaderFollowsTheDataWhileARunGoesOn) {
    struct Case {
        const char* name;
        TWavType type;
        bool append;
        size_t dataSizeAt, dataStart;
    };
    const Case cases[] = {{"PCM", wtPCM, false, 40, 44},
                          {"ADPCM", wtDVIADPCM, false, 56, 60},
                          {"PCM appended", wtPCM, true, 40, 44},
                          {"ADPCM appended", wtDVIADPCM, true, 56, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".wav");
        sink->SetWavType(c.type);
        sink->SetBlockSize(512);  // an append took the last file's
        uint64_t before = 0;
        if (c.append) {
            Format(16, 2, 44100, 0.5);
            ASSERT_TRUE(Record(file)) << failure;
            before = std::filesystem::file_size(file) - c.dataStart;
        }
        // A source of unknown length that keeps the pace of a fast sound card.
        Format(16, 2, 44100, 600);
        source->ReportSize = false;
        source->ReportedSize = -1;
        source->MaxChunk = 17640;
        source->ReadDelayMs = 20;
        sink->SetFileName(file);
        sink->SetFileMode(c.append ? foAppend : foRewrite);
        sink->Run();
        const uint64_t align = c.type == wtPCM ? 4 : 512;
        std::string header;
        const auto upToDate = [&] {
            const uint64_t length = std::filesystem::file_size(file);
            header = rova::test::ReadFileBytes(file).substr(0, c.dataStart);
            const uint64_t dataSize = Le32(header, c.dataSizeAt);
            return dataSize > before && dataSize <= length - c.dataStart && dataSize % align == 0 &&
                   Le32(header, 4) == c.dataStart + dataSize - 8 &&
                   (c.type == wtPCM || Le32(header, 48) == dataSize / 512 * 505);
        };
        EXPECT_TRUE(PumpUntilNotified(upToDate, 20000)) << "data size " << Le32(header, c.dataSizeAt);
        sink->Stop();
        ASSERT_TRUE(PumpUntilNotified([&] { return sink->Status() == ssIdle; }, 20000));
        source->ReportSize = true;
        source->MaxChunk = 0;
        source->ReadDelayMs = 0;
    }
}
