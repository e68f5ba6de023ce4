// `rova devices` and `rova record` as a user runs them, against file-backed ALSA devices and a
// private PulseAudio daemon; the files are checked with ffprobe and ffmpeg.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"
#include "support/AlsaFixture.h"
#include "support/ChildProcess.h"
#include "support/Mp3Checks.h"
#include "support/Probe.h"
#include "support/PulseFixture.h"
#include "support/UnwritableFolder.h"

using namespace rova::test;

namespace {

constexpr const char* kCountingName = "Rova Counting Frames";

class RovaCaptureCli : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(fixtureFolder.File("counting.raw"), fixture);
        alsa = std::make_unique<AlsaFixture>(std::vector<AlsaCapturePcm>{
            {"rova_counting", kCountingName, fixtureFolder.File("counting.raw")}});
    }

    static std::string Rova() { return BinaryFolder() + "/rova"; }

    // The number `rova devices` gives the line "kind<TAB>N<TAB>name", or -1.
    static int ListedNumber(const std::string& listing, const std::string& kind, const std::string& name) {
        size_t at = 0;
        while ((at = listing.find(kind + "\t", at)) != std::string::npos) {
            const size_t end = listing.find('\n', at);
            const std::string line = listing.substr(at, end - at);
            const size_t tab = line.find('\t', kind.size() + 1);
            if (line.substr(tab + 1) == name)
                return std::stoi(line.substr(kind.size() + 1, tab - kind.size() - 1));
            at = end;
        }
        return -1;
    }

    static int WaveDevice() {
        return ListedNumber(RunCommand({Rova(), "devices"}).out, "wave", kCountingName);
    }

    const std::string fixture = AlsaFixture::CountingFrames(44100 * 4);
    TempDir fixtureFolder;
    TempDir output;
    std::unique_ptr<AlsaFixture> alsa;
};

}  // namespace

TEST_F(RovaCaptureCli, DevicesListsBothKinds) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    const auto result = RunCommand({Rova(), "devices"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GE(ListedNumber(result.out, "wave", kCountingName), 0) << result.out;
    EXPECT_EQ(ListedNumber(result.out, "ds", "Primärer Soundaufnahmetreiber"), 0) << result.out;
    EXPECT_GT(ListedNumber(result.out, "ds", PulseFixture::kMonitorDescription), 0) << result.out;
    EXPECT_LT(result.out.find("wave\t"), result.out.find("ds\t"));
}

TEST_F(RovaCaptureCli, RecordWritesEachFormat) {
    const int device = WaveDevice();
    ASSERT_GE(device, 0);
    struct Case {
        std::string format, stream;
    } cases[] = {{"wav", "pcm_s16le,44100,2"}, {"mp3", "mp3,44100,2"},  {"ogg", "vorbis,44100,2"},
                 {"flac", "flac,44100,2"},     {"opus", "opus,48000,2"}};
    const std::string comments =
        "ARTIST=\nTITLE=Probe\nALBUM=\nTRACKNUMBER=01\nDESCRIPTION=Recorded with Rova Recorder\nDATE=2024\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = output.File("take." + c.format);
        const auto result =
            RunCommand({Rova(), "record", "--out", file, "--format", c.format, "--device",
                        std::to_string(device), "--seconds", "1", "--title", "Probe", "--year", "2024"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ProbeStream(file), c.stream);
        const std::string pcm = DecodeToPcm(file);
        EXPECT_GE(pcm.size(), 176400u * 9 / 10);
        if (c.format == "wav") {
            EXPECT_EQ(pcm.compare(0, pcm.size(), fixture, 0, pcm.size()), 0);
        } else if (c.format == "mp3") {
            EXPECT_EQ(ProbeTag(file, "title"), "Probe");
            EXPECT_EQ(ProbeTag(file, "comment"), "Recorded with Rova Recorder");
        } else if (c.format == "ogg") {
            EXPECT_EQ(RunCommand({"vorbiscomment", "-l", file}).out, comments);
        } else if (c.format == "flac") {
            // Lossless: flac itself finds the file sound and decodes the captured frames exactly.
            EXPECT_EQ(RunCommand({"flac", "-t", "-s", file}).exitCode, 0);
            const std::string decoded =
                RunCommand({"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", file}).out;
            EXPECT_GE(decoded.size(), 176400u);
            EXPECT_EQ(decoded.compare(0, decoded.size(), fixture, 0, decoded.size()), 0);
            EXPECT_EQ(RunCommand({"metaflac", "--export-tags-to=-", file}).out, comments);
        } else {
            const auto info = RunCommand({"opusinfo", file});
            EXPECT_EQ(info.exitCode, 0) << info.out;
            EXPECT_EQ(ProbeEntry(file, "stream_tags=title"), "Probe");
            EXPECT_EQ(ProbeEntry(file, "stream_tags=comment"), "Recorded with Rova Recorder");
        }
    }
}

// The new formats' settings reach the encoders: a smaller FLAC file at level 8 than at level 0,
// a larger Opus file at a higher bit rate.
TEST_F(RovaCaptureCli, FlacLevelAndOpusBitRateReachTheEncoders) {
    const std::string device = std::to_string(WaveDevice());
    const auto record = [&](const std::string& file, const std::vector<std::string>& options) {
        std::vector<std::string> argv{Rova(), "record", "--out", file, "--device", device, "--seconds", "2"};
        argv.insert(argv.end(), options.begin(), options.end());
        const auto result = RunCommand(argv);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return std::filesystem::file_size(file);
    };
    EXPECT_LT(record(output.File("small.flac"), {"--flac-level", "8"}),
              record(output.File("fast.flac"), {"--flac-level", "0"}));
    EXPECT_LT(record(output.File("speech.opus"), {"--opus-bitrate", "32"}) * 2,
              record(output.File("music.opus"), {"--opus-bitrate", "256"}));
}

TEST_F(RovaCaptureCli, RecordedMp3CarriesLongTitlesAndUmlautsToEveryReader) {
    const std::string title = "Symphonie Nr. 9 in d-Moll, op. 125 - IV. Presto";
    const std::string file = output.File("take.mp3");
    const auto result = RunCommand({Rova(), "record", "--out", file, "--device", std::to_string(WaveDevice()),
                                    "--seconds", "1", "--title", title, "--artist", "Karl Böhm"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectMp3TagsAndFrameReadEverywhere(file, title, "Karl Böhm");
    // The source hands out whole capture buffers of 4096 frames, the last one past the second.
    EXPECT_NEAR(static_cast<double>(Mpg123DecodedFrames(file)), 44100, 4096);
}

TEST_F(RovaCaptureCli, RecordAt48000FollowsTheRate) {
    const std::string file = output.File("take.wav");
    const auto result = RunCommand({Rova(), "record", "--out", file, "--device", std::to_string(WaveDevice()),
                                    "--seconds", "1", "--rate", "48000"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ProbeStream(file), "pcm_s16le,48000,2");
}

TEST_F(RovaCaptureCli, MissingDevicesAndBadOptionsFailInOneLine) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    const std::string file = output.File("take.wav");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--device", "99"}, "Channel 99 is not available"},
        {{"--kind", "ds", "--device", "99"}, "Invalid device number"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--format", "aiff"}, "--format erwartet mp3, ogg, wav, flac oder opus"},
        {{"--format", "flac", "--flac-level", "9"}, "--flac-level"},
        {{"--format", "opus", "--opus-bitrate", "5"}, "--opus-bitrate"},
        {{"--format", "mp3", "--bitrate", "144"}, "--bitrate 144"},
        {{"--out", "/sys/take.wav"}, "rova: Die Datei „take.wav“ kann im Ordner „/sys“ nicht angelegt werden: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {Rova(), "record", "--out", file};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto result = RunCommand(argv);
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

TEST_F(RovaCaptureCli, WithoutTheWrapperLibraryDsRecordingSaysSo) {
    // The executable alone, without the library beside it.
    const std::string lonely = output.File("rova");
    std::filesystem::copy_file(Rova(), lonely);
    const auto result = RunCommand({lonely, "record", "--kind", "ds", "--out", output.File("take.wav")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "rova: Library librovaxwrapper.so nicht gefunden!\n");
}

TEST_F(RovaCaptureCli, CtrlCFinishesTheFile) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    const std::string file = output.File("take.mp3");
    QProcess rova;
    rova.start(QString::fromStdString(Rova()),
               {"record", "--kind", "ds", "--out", QString::fromStdString(file)});
    ASSERT_TRUE(rova.waitForStarted(10000));
    // Half a second is recorded once the file holds 8 kB of 128 kbit/s frames beyond the tag.
    const auto recorded = [&] {
        std::error_code error;
        return std::filesystem::file_size(file, error) >= 12288 && !error;
    };
    ASSERT_TRUE(rova::PumpUntil(recorded, 15000));
    kill(static_cast<pid_t>(rova.processId()), SIGINT);
    ASSERT_TRUE(rova.waitForFinished(15000));
    EXPECT_EQ(rova.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rova.exitCode(), 0) << rova.readAllStandardError().toStdString();
    EXPECT_EQ(ProbeStream(file), "mp3,44100,2");
    EXPECT_GT(DecodeToPcm(file).size(), 176400u / 2);
}

// A recording cut by SIGKILL (as by a crash or a power loss) leaves a file that plays up to about
// where it was cut: a WAV file's header gives the sizes of the data on disk, not those of the
// start, a FLAC file's header the samples on disk, and MP3, Ogg Vorbis and Opus files decode
// without errors to about then.
TEST_F(RovaCaptureCli, AKilledRecordingPlaysUpToWhereItWasCut) {
    // PulseAudio keeps the pace of a sound card.
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    constexpr int kBytesPerSecond = 176400;
    for (const std::string format : {"wav", "mp3", "ogg", "flac", "opus"}) {
        SCOPED_TRACE(format);
        const std::string file = output.File("cut." + format);
        ChildProcess rova({Rova(), "record", "--kind", "ds", "--out", file, "--format", format});
        // Five seconds after the first sound reaches the file, beyond what its start holds (the
        // WAV header, Ogg's header pages), the recording is killed, unless it ends by itself.
        uintmax_t size = 0;
        const auto growsBeyond = [&](uintmax_t bytes) {
            return rova::PumpUntil([&] {
                std::error_code error;
                size = std::filesystem::file_size(file, error);
                return !error && size > bytes;
            }, 15000);
        };
        ASSERT_TRUE(growsBeyond(0));
        ASSERT_TRUE(growsBeyond(size));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(rova.Wait(5000), -1) << "the recording ended by itself";
        kill(rova.Pid(), SIGKILL);
        const double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        rova.Wait(15000);

        const std::string bytes = ReadFileBytes(file);
        if (format == "wav") {
            ASSERT_GE(bytes.size(), 44u);
            const auto size32 = [&](size_t at) {
                uint32_t value = 0;
                for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
                return static_cast<uint64_t>(value);
            };
            const uint64_t onDisk = bytes.size() - 44;
            EXPECT_EQ(size32(4), size32(40) + 36);
            EXPECT_LE(size32(40), onDisk);
            EXPECT_LT(onDisk - std::min(size32(40), onDisk), static_cast<uint64_t>(kBytesPerSecond * 3 / 2))
                << "the header lags behind the data";
            const std::string soxSeconds = RunCommand({"soxi", "-D", file}).out;
            EXPECT_NEAR(std::stod(soxSeconds.empty() ? "-1" : soxSeconds),
                        static_cast<double>(size32(40)) / kBytesPerSecond, 0.01);
        }
        const auto decoded = RunCommand({"ffmpeg", "-v", "error", "-i", file, "-f", "null", "-"});
        EXPECT_EQ(decoded.exitCode, 0);
        EXPECT_EQ(decoded.err, "");
        // The length a header gives is never more than what decodes, and both kept up with the
        // recording: on a loaded machine the encoder may lag, and what it had not written yet is
        // gone with the process, so the lower bound is loose; a file left as it was at its start,
        // or a header never brought up to date, stays far below it.
        const double playing = static_cast<double>(DecodeToPcm(file).size()) / kBytesPerSecond;
        const double told = ProbeSeconds(file);
        EXPECT_LE(told, playing + 0.1);
        EXPECT_GT(told, recorded / 2);
        EXPECT_GT(playing, recorded / 2);
        EXPECT_LT(playing, recorded + 2.5);
    }
}

// A file that takes nothing for longer than the capture can keep (a pipe that nobody reads):
// the audio that did not fit is lost, and the recording, ended properly, says so.
TEST_F(RovaCaptureCli, AudioLostToAStalledWriterIsToldInGerman) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    // Noise, so that the encoder fills the pipe at once (silence would take it many seconds),
    // longer than the twenty seconds the capture keeps.
    const std::string noise = output.File("noise.wav");
    ASSERT_TRUE(SynthesizeSound(noise, 25, {"pinknoise", "vol", "0.5"}));
    NarrowPipe pipe(output.File("take.ogg"));
    ASSERT_TRUE(pipe.Ready());
    const std::string log = output.File("rova.log");
    ChildProcess rova({Rova(), "record", "--kind", "ds", "--out", pipe.Path()}, {}, log);
    // True once rova has closed the pipe; what it wrote is taken along.
    std::string encoded;
    const auto drained = [&] { return pipe.TakeWhatIsThere(encoded) && !encoded.empty(); };
    ASSERT_TRUE(rova::PumpUntil([&] { return drained() || !encoded.empty(); }, 15000));
    // The stall: nothing is read while the noise plays.
    const auto player = pulse.Play(noise);
    ASSERT_EQ(player->Wait(60000), 0);
    kill(rova.Pid(), SIGINT);
    EXPECT_TRUE(rova::PumpUntil(drained, 30000));
    const int status = rova.Wait(15000);
    const std::string told = ReadFileBytes(log);
    EXPECT_EQ(status, 0) << told;
    EXPECT_NE(told.find("Achtung: In der Aufnahme fehlen "), std::string::npos) << told;
    EXPECT_NE(told.find(" Sekunden, weil der Rechner mit dem Speichern nicht nachkam.\n"), std::string::npos) << told;
    const std::string copy = output.File("copy.ogg");
    WriteFileBytes(copy, encoded);
    EXPECT_EQ(RunCommand({"ffmpeg", "-v", "error", "-i", copy, "-f", "null", "-"}).err, "");
}

// A folder that takes no file: the new formats say so in one German line, as the others do, and
// leave nothing behind.
TEST_F(RovaCaptureCli, TheNewFormatsInAFolderThatTakesNoFileAreOneGermanMessage) {
    const UnwritableFolder locked(output.File("locked"));
    if (!locked.Refuses()) GTEST_SKIP() << "this file system lets every file be created";
    for (const std::string format : {"flac", "opus"}) {
        const auto result = RunCommand({Rova(), "record", "--out", locked.Path() + "/take." + format, "--device",
                                        std::to_string(WaveDevice()), "--seconds", "1"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "rova: Die Datei \u201Etake." + format + "\u201C kann im Ordner \u201E" +
                                  locked.Path() + "\u201C nicht angelegt werden: Keine Berechtigung.\n");
        EXPECT_TRUE(std::filesystem::is_empty(locked.Path()));
    }
}
