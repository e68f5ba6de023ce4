// `rova rip` and the CD lines of `rova devices` on generated disc images; what they write is read
// back with cd-paranoia, ffprobe and vorbiscomment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCryptographicHash>
#include <cmath>
#include <filesystem>

#include "platform/MainThread.h"
#include "support/ChildProcess.h"
#include "support/DiscImage.h"
#include "support/FlacOpusChecks.h"
#include "support/Mp3Checks.h"
#include "support/Probe.h"
#include "support/TestTools.h"
#include "support/UnwritableFolder.h"

using namespace rova::test;

namespace {

CommandResult Rova(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinaryFolder() + "/rova"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

class RipCommand : public ::testing::Test {
protected:
    TempDir dir;
    std::string out = [this] {
        std::filesystem::create_directory(dir.File("out"));
        return dir.File("out");
    }();
    std::vector<DiscTrack> tracks{DiscTrack::Seconds(2, 440, 880), DiscTrack::Frames(151, 1000, 0),
                                  DiscTrack::Seconds(1.5, 300, 600)};
    std::string cue = WriteDiscImage(dir.Path(), tracks);
    ScopedCdImages images{{cue}};

    std::string Out(const std::string& name) const { return out + "/" + name; }
};

TEST_F(RipCommand, DevicesListsTheImageAsACdDrive) {
    const auto r = Rova({"devices"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\t" + cue + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cd\t"), std::string::npos) << r.out;
}

TEST_F(RipCommand, WavRipIsSampleIdenticalToCdParanoia) {
    const auto r = Rova({"rip", "--tracks", "2", "--out", out, "--format", "wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string ours = ReadFileBytes(Out("02 Titel.wav"));
    ASSERT_EQ(ours.size(), 44 + 151u * kBytesPerFrame);
    EXPECT_TRUE(ours.substr(44) == CdParanoiaTrackPcm(cue, 2, dir.File("theirs.wav")));
}

TEST_F(RipCommand, EncodedRipsHaveTheirLengthNamesTagsAndPlaylist) {
    for (const std::string format : {"mp3", "ogg"}) {
        const auto r = Rova({"rip",        "--tracks",  "1,3",     "--out",     out,
                             "--format",   format,      "--album", "Live/Best", "--artist",
                             "A:B",        "--year",    "1999",    "--titles",  "Erster||Dritter",
                             "--playlist", "--bitrate", "192",     "--quality", "100"});
        ASSERT_EQ(r.exitCode, 0) << format << ": " << r.err;
        const std::string first = Out("01 Erster." + format);
        const std::string third = Out("03 Dritter." + format);
        EXPECT_NEAR(ProbeSeconds(first), 2.0, 0.06) << format;
        EXPECT_NEAR(ProbeSeconds(third), 1.5, 0.06) << format;
        EXPECT_FALSE(std::filesystem::exists(Out("02 Titel." + format)));
        const std::string prefix = format == "mp3" ? "MP3 " : "OGG ";
        EXPECT_EQ(ReadFileBytes(Out(prefix + "Playlist Live-Best A-B.m3u")),
                  "01 Erster." + format + "\r\n03 Dritter." + format + "\r\n");
        if (format == "ogg") {
            const auto comments = RunCommand({"vorbiscomment", "-l", third});
            EXPECT_THAT(comments.out, ::testing::StartsWith("ARTIST=A:B\nTITLE=Dritter\nALBUM=Live/Best\nTRACKNUMBER=03 \n"
                                                            "DESCRIPTION=Ripped with Rova Recorder\nDATE=1999\n"
                                                            "REPLAYGAIN_TRACK_GAIN="));
            // Quality 100 is encoded as 0.9, which libvorbis announces as 320 kbit/s (1.0 would be 500).
            const auto info = RunCommand({"ogginfo", third});
            EXPECT_NE(info.out.find("Nominal bitrate: 320.0"), std::string::npos) << info.out;
        } else {
            EXPECT_EQ(ProbeTag(third, "title"), "Dritter");
            EXPECT_EQ(ProbeTag(third, "artist"), "A:B");
            EXPECT_EQ(ProbeTag(third, "album"), "Live/Best");
            EXPECT_EQ(ProbeTag(third, "date"), "1999");
            EXPECT_EQ(ProbeTag(third, "comment"), "Ripped with Rova Recorder");
            EXPECT_EQ(std::atoi(ProbeTag(third, "track").c_str()), 3);
            EXPECT_EQ(ProbeEntry(first, "stream=bit_rate"), "192000");
        }
    }
}

// FLAC holds exactly the disc's samples, with their MD5 and the tags; Opus comes out at 48 kHz and
// decodes to the track's length in time, to the sample.
TEST_F(RipCommand, FlacAndOpusRipsKeepTheSamplesOrTheLengthAndCarryTheTags) {
    const auto r = Rova({"rip", "--tracks", "2,3", "--out", out, "--format", "flac", "--flac-level", "8",
                         "--album", "Grüße", "--artist", "Künstler", "--year", "2026", "--titles", "|Zwei|Drei"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const int track : {2, 3}) {
        const std::string file = Out(track == 2 ? "02 Zwei.flac" : "03 Drei.flac");
        const std::string samples = TrackBytes(tracks, track);
        EXPECT_TRUE(FlacDecoded(file) == samples) << track;
        const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(samples), QCryptographicHash::Md5);
        EXPECT_EQ(Metaflac(file, "--show-md5sum"), md5.toHex().toStdString() + "\n");
    }
    EXPECT_THAT(Metaflac(Out("03 Drei.flac"), "--export-tags-to=-"),
                ::testing::StartsWith("ARTIST=Künstler\nTITLE=Drei\nALBUM=Grüße\nTRACKNUMBER=03 \n"
                                      "DESCRIPTION=Ripped with Rova Recorder\nDATE=2026\nREPLAYGAIN_TRACK_GAIN="));

    const auto sized = [&](const std::string& kbps) {
        const std::string folder = dir.File("opus" + kbps);
        std::filesystem::create_directory(folder);
        const auto rip = Rova({"rip", "--tracks", "1", "--out", folder, "--format", "opus", "--opus-bitrate", kbps,
                               "--titles", "Eins", "--artist", "Künstler"});
        EXPECT_EQ(rip.exitCode, 0) << rip.err;
        return folder + "/01 Eins.opus";
    };
    const std::string speech = sized("24");
    const std::string music = sized("256");
    for (const std::string& file : {speech, music}) {
        ExpectValidOpus(file);
        EXPECT_EQ(OpusDecodedFrames(file, 2), 2u * 48000) << file;
        EXPECT_EQ(ProbeEntry(file, "stream_tags=title"), "Eins");
        EXPECT_EQ(ProbeEntry(file, "stream_tags=artist"), "Künstler");
    }
    EXPECT_LT(std::filesystem::file_size(speech) * 4, std::filesystem::file_size(music));
}

// An encoder's library is opened by the first file of its format: a WAV rip maps none of them.
TEST_F(RipCommand, ARipOpensOnlyTheEncoderLibraryOfItsFormat) {
    const std::vector<std::string> encoders{"libmp3lame.so", "libvorbisenc.so", "libFLAC.so", "libopusenc.so"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"wav", {}}, {"flac", {"libFLAC.so"}}, {"opus", {"libopusenc.so"}}, {"mp3", {"libmp3lame.so"}}};
    ScopedEnvironment loaderLog;
    loaderLog.Set("LD_DEBUG", "files");
    for (const auto& [format, opened] : cases) {
        const auto r = Rova({"rip", "--tracks", "1", "--out", out, "--format", format});
        EXPECT_EQ(r.exitCode, 0) << format;
        EXPECT_EQ(LibrariesOpened(r.err, encoders), opened) << format;
    }
}

TEST_F(RipCommand, LongTitlesAndUmlautsReachEveryTagReader) {
    const std::string title = "Symphonie Nr. 9 in d-Moll, op. 125 - IV. Presto";
    const auto r = Rova({"rip", "--tracks", "1", "--out", out, "--format", "mp3", "--artist", "Karl Böhm",
                         "--titles", title});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = Out("01 " + title + ".mp3");
    ExpectMp3TagsAndFrameReadEverywhere(file, title, "Karl Böhm");
    EXPECT_EQ(Mpg123DecodedFrames(file), 2 * 44100);
}

TEST_F(RipCommand, PlaylistWithoutAlbumAndArtistHasTwoBlanks) {
    const auto r = Rova({"rip", "--tracks", "all", "--out", out, "--format", "wav", "--playlist"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(Out("WAVE Playlist  .m3u")), "01 Titel.wav\r\n02 Titel.wav\r\n03 Titel.wav\r\n");
}

TEST_F(RipCommand, ADataTrackStopsTheRipUnlessForced) {
    const std::vector<DiscTrack> mixed{DiscTrack::Frames(80), DiscTrack::Data(120), DiscTrack::Frames(90)};
    ScopedCdImages mixedDisc({WriteDiscImage(dir.Path(), mixed, "mixed")});

    auto r = Rova({"rip", "--tracks", "all", "--out", out, "--format", "wav", "--playlist"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("Track Nr. 2 als Daten- und nicht als Audio- Spur erkannt!"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(Out("01 Titel.wav")));
    EXPECT_FALSE(std::filesystem::exists(Out("03 Titel.wav")));
    EXPECT_FALSE(std::filesystem::exists(Out("WAVE Playlist  .m3u")));

    r = Rova({"rip", "--tracks", "2-3", "--out", out, "--format", "wav", "--force-data"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(Out("02 Titel.wav")).substr(44), TrackBytes(mixed, 2));
    EXPECT_EQ(std::filesystem::file_size(Out("03 Titel.wav")), 44 + 90u * kBytesPerFrame);
}

TEST_F(RipCommand, CtrlCDuringATrackLeavesNoHalfFile) {
    ScopedCdImages longDisc(
        {WriteDiscImage(dir.Path(), {DiscTrack::Seconds(1), DiscTrack::Seconds(120)}, "long")});
    ChildProcess rova({BinaryFolder() + "/rova", "rip", "--tracks", "all", "--jobs", "1", "--out", out,
                       "--playlist"},
                      {}, dir.File("rova.log"));
    rova::PumpUntil([&] { return std::filesystem::exists(Out("02 Titel.mp3")) || !rova.Running(); }, 60000);
    ASSERT_TRUE(rova.Running()) << ReadFileBytes(dir.File("rova.log"));
    kill(rova.Pid(), SIGINT);
    EXPECT_EQ(rova.Wait(60000), 1);
    EXPECT_NE(ReadFileBytes(dir.File("rova.log")).find("abgebrochen"), std::string::npos);
    // The rip reads ahead of its encoder (for the checksums): a track read whole before the stop is
    // still written whole, the one being read is removed.
    EXPECT_NEAR(ProbeSeconds(Out("01 Titel.mp3")), 1.0, 0.06);
    std::string listed = "01 Titel.mp3\r\n";
    if (std::filesystem::exists(Out("02 Titel.mp3"))) {
        EXPECT_NEAR(ProbeSeconds(Out("02 Titel.mp3")), 120.0, 0.06);
        listed += "02 Titel.mp3\r\n";
    }
    EXPECT_EQ(ReadFileBytes(Out("MP3 Playlist  .m3u")), listed);
}

// Track after track and with encoders at once: one German message naming the folder and the
// reason, and the rip ends there.
TEST_F(RipCommand, AFolderThatTakesNoFileIsOneMessageAndEndsTheRip) {
    const UnwritableFolder locked(dir.File("locked"));
    if (!locked.Refuses()) GTEST_SKIP() << "this file system lets every file be created";
    for (const std::string jobs : {"1", "3"}) {
        const auto r = Rova({"rip", "--tracks", "all", "--out", locked.Path(), "--jobs", jobs, "--playlist"});
        EXPECT_EQ(r.exitCode, 1) << jobs;
        EXPECT_EQ(r.err, "rova: Die Datei \u201E01 Titel.mp3\u201C kann im Ordner \u201E" + locked.Path() +
                             "\u201C nicht angelegt werden: Keine Berechtigung.\n")
            << jobs;
    }
}

TEST_F(RipCommand, ADiscOfMoreThanTwentyTracksIsNamedByTwoDigitNumbers) {
    std::vector<DiscTrack> many;
    for (int i = 0; i < 21; ++i) many.push_back(DiscTrack::Frames(10 + i, 200.0 + 50 * i, 0));
    ScopedCdImages manyDisc({WriteDiscImage(dir.Path(), many, "many")});
    const auto r = Rova({"rip", "--tracks", "9-11,21", "--out", out, "--format", "wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int track : {9, 10, 11, 21}) {
        const std::string name = UntitledTrackFile(track, "wav");
        EXPECT_EQ(ReadFileBytes(Out(name)).substr(44), TrackBytes(many, track)) << name;
    }
}

TEST_F(RipCommand, NoiseLikeDiscsRipToTheirExactBytes) {
    for (const NamedDisc& disc : NoiseLikeDiscs()) {
        ScopedCdImages noisy({WriteDiscImage(dir.Path(), disc.tracks, "noisy")});
        const auto r = Rova({"rip", "--tracks", "all", "--out", out, "--format", "wav"});
        ASSERT_EQ(r.exitCode, 0) << disc.name << ": " << r.err;
        EXPECT_EQ(TracksRippedInexactly(out, disc.tracks), "") << disc.name;
    }
}

TEST_F(RipCommand, BadInputIsAClearErrorAndWritesNothing) {
    WriteFileBytes(dir.File("nobin.cue"),
                   "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    WriteFileBytes(dir.File("notracks.cue"), "FILE \"disc.bin\" BINARY\n");
    std::string hundred = "FILE \"disc.bin\" BINARY\n";
    for (int i = 1; i <= 100; ++i)
        hundred +=
            "  TRACK " + std::to_string(i) + " AUDIO\n    INDEX 01 00:00:" + std::to_string(i % 75) + "\n";
    WriteFileBytes(dir.File("hundred.cue"), hundred);
    struct Case {
        std::string image;
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {dir.File("nobin.cue"), {"--tracks", "1"}, "gibt es nicht"},
        {dir.File("notracks.cue"), {"--tracks", "1"}, "gibt es nicht"},
        {dir.File("hundred.cue"), {"--tracks", "1"}, "gibt es nicht"},
        {cue, {"--tracks", "4"}, "außerhalb der CD"},
        {cue, {"--tracks", "0-2"}, "außerhalb der CD"},
        {cue, {"--tracks", "3-1"}, "kein Bereich"},
        {cue, {"--tracks", "1,x"}, "kein Bereich"},
        {cue, {"--tracks", "1", "--drive", "1"}, "Laufwerk 1 gibt es nicht"},
        {cue, {"--tracks", "1", "--format", "aac"}, "--format"},
        {cue, {"--tracks", "1", "--flac-level", "9"}, "--flac-level erwartet 0 bis 8"},
        {cue, {"--tracks", "1", "--opus-bitrate", "5"}, "--opus-bitrate erwartet 6 bis 510"},
        {cue, {"--tracks", "1", "--bitrate", "144"}, "--bitrate"},
        {cue, {"--tracks", "1", "--quality", "5"}, "--quality"},
        {cue, {"--tracks", "1", "--year", "19999"}, "--year"},
        {cue, {"--tracks", "1", "--jobs", "0"}, "--jobs erwartet eine Zahl von 1 bis 64"},
        {cue, {"--tracks", "1", "--titles", "Wer?"}, "dürfen nicht verwendet werden"},
        {cue, {"--tracks", "1", "--titles", "a|b|c|d"}, "nur 3 Tracks"},
        {cue, {"--tracks", "1", "--bogus"}, "unbekannte Angabe"},
        {cue, {"--out", "x"}, "--tracks fehlt"},
    };
    for (const Case& c : cases) {
        ScopedCdImages image({c.image});
        std::vector<std::string> args{"rip", "--out", out, "--format", "wav"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.message == "--tracks fehlt") args = {"rip", "--out", out};
        const auto r = Rova(args);
        EXPECT_EQ(r.exitCode, 1) << c.image << " " << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.args.back();
    }
    const auto missingFolder = Rova({"rip", "--tracks", "1", "--out", dir.File("nowhere")});
    EXPECT_NE(missingFolder.err.find("Das angegebene Zielverzeichnis existiert nicht"), std::string::npos);
    const auto noFolder = Rova({"rip", "--tracks", "1"});
    EXPECT_NE(noFolder.err.find("Bitte das Zielverzeichnis angeben!"), std::string::npos);
}

}  // namespace
