// Track and album loudness, peaks and the ReplayGain / R128 values made from them, beside ffmpeg's
// ebur128 filter on the same generated signals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "loudness/KWeighting.h"
#include "loudness/LoudnessMeter.h"
#include "support/LoudnessSignals.h"
#include "loudness/ReplayGainTags.h"
#include "support/TestTools.h"

using namespace rova::loudness;
using rova::test::Pcm;

namespace {

constexpr double kToleranceDb = 0.1;

// The meter fed in blocks of an odd byte count, so that frames and even samples are split
// between calls.
TrackLoudness Measure(const Pcm& pcm, int sampleRate) {
    TLoudnessMeter meter(sampleRate);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    const size_t total = pcm.size() * 2;
    for (size_t at = 0; at < total; at += 5879) meter.Add(bytes + at, std::min<size_t>(5879, total - at));
    return meter.Result();
}

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

std::map<std::string, std::string> TagMap(const std::vector<Tag>& tags) {
    return {tags.begin(), tags.end()};
}

// A quiet part and a loud one: only the relative gate keeps the quiet part out of the loudness.
Pcm QuietThenLoud(int sampleRate) {
    return rova::test::Joined({rova::test::Tone(sampleRate, 1000, -45, 10), rova::test::Noise(sampleRate, 7, -12, 5)});
}

struct SignalCase {
    const char* name;
    int sampleRate;
    Pcm pcm;
};

class LoudnessBesideFfmpeg : public ::testing::Test {
protected:
    rova::test::TempDir dir;
    rova::test::FfmpegLoudness Ffmpeg(const Pcm& pcm, int sampleRate) {
        return rova::test::MeasureWithFfmpeg(pcm, sampleRate, dir.File("signal.raw"));
    }
};

TEST_F(LoudnessBesideFfmpeg, TrackLoudnessPeakAndGainsAgreeWithinATenthOfADecibel) {
    using rova::test::Noise;
    using rova::test::Tone;
    const std::vector<SignalCase> cases = {
        {"1 kHz at -20 dBFS", 44100, Tone(44100, 1000, -20, 10)},
        {"100 Hz at -10 dBFS", 44100, Tone(44100, 100, -10, 10)},
        {"10 kHz at -6 dBFS", 44100, Tone(44100, 10000, -6, 10)},
        {"seeded noise", 44100, Noise(44100, 2026, -3, 10)},
        {"quiet then loud", 44100, QuietThenLoud(44100)},
        {"1 kHz at -20 dBFS, 48 kHz", 48000, Tone(48000, 1000, -20, 10)},
        {"100 Hz at -10 dBFS, 48 kHz", 48000, Tone(48000, 100, -10, 10)},
        {"quiet then loud, 48 kHz", 48000, QuietThenLoud(48000)},
    };
    for (const SignalCase& signal : cases) {
        SCOPED_TRACE(signal.name);
        const auto reference = Ffmpeg(signal.pcm, signal.sampleRate);
        const LoudnessFigures figures = TrackFigures(Measure(signal.pcm, signal.sampleRate));
        ASSERT_TRUE(figures.integratedLufs);
        EXPECT_NEAR(*figures.integratedLufs, reference.integratedLufs, kToleranceDb);
        EXPECT_NEAR(Db(figures.peak), reference.samplePeakDbfs, kToleranceDb);

        auto tags = TagMap(ReplayGainTags(figures, figures));
        EXPECT_NEAR(std::stod(tags.at("REPLAYGAIN_TRACK_GAIN")), -18.0 - reference.integratedLufs, kToleranceDb);
        EXPECT_EQ(tags.at("REPLAYGAIN_TRACK_PEAK"), PeakText(figures.peak));
        tags = TagMap(OpusR128Tags(figures, figures));
        EXPECT_NEAR(std::stoi(tags.at("R128_TRACK_GAIN")) / 256.0, -23.0 - reference.integratedLufs, kToleranceDb);
    }
}

constexpr int kAlbumRate = 44100;

std::vector<Pcm> Album() {
    return {rova::test::Tone(kAlbumRate, 1000, -20, 8), rova::test::Noise(kAlbumRate, 99, -9, 6),
            QuietThenLoud(kAlbumRate)};
}

std::vector<TrackLoudness> MeasureEach(const std::vector<Pcm>& tracks) {
    std::vector<TrackLoudness> measured;
    for (const Pcm& track : tracks) measured.push_back(Measure(track, kAlbumRate));
    return measured;
}

// Gating over all blocks of the album at once, which ffmpeg does on the tracks joined into one.
TEST_F(LoudnessBesideFfmpeg, AlbumGainGatesOverTheBlocksOfAllTracks) {
    const std::vector<Pcm> tracks = Album();
    const std::vector<TrackLoudness> measured = MeasureEach(tracks);
    const LoudnessFigures album = AlbumFigures(measured);
    const auto reference = Ffmpeg(rova::test::Joined(tracks), kAlbumRate);

    ASSERT_TRUE(album.integratedLufs);
    EXPECT_NEAR(*album.integratedLufs, reference.integratedLufs, kToleranceDb);
    EXPECT_NEAR(Db(album.peak), reference.samplePeakDbfs, kToleranceDb);
    const auto tags = TagMap(ReplayGainTags(TrackFigures(measured[0]), album));
    EXPECT_NEAR(std::stod(tags.at("REPLAYGAIN_ALBUM_GAIN")), -18.0 - reference.integratedLufs, kToleranceDb);
    EXPECT_EQ(tags.at("REPLAYGAIN_ALBUM_PEAK"), PeakText(album.peak));
    EXPECT_NEAR(std::stoi(TagMap(OpusR128Tags(album, album)).at("R128_ALBUM_GAIN")) / 256.0,
                -23.0 - reference.integratedLufs, kToleranceDb);
}

// loudgain measures each file on its own and gates over the blocks of all of them, as we do
// (no block spans two tracks).
TEST(LoudnessBesideLoudgain, TrackAndAlbumLoudnessAgreeWithinATenthOfADecibel) {
    rova::test::TempDir dir;
    const std::vector<Pcm> tracks = Album();
    const std::vector<TrackLoudness> measured = MeasureEach(tracks);
    const std::vector<double> reference = rova::test::MeasureAlbumWithLoudgain(tracks, kAlbumRate, dir.Path());
    ASSERT_EQ(reference.size(), tracks.size() + 1);
    for (size_t i = 0; i < tracks.size(); ++i)
        EXPECT_NEAR(*TrackFigures(measured[i]).integratedLufs, reference[i], kToleranceDb) << "track " << i;
    EXPECT_NEAR(*AlbumFigures(measured).integratedLufs, reference.back(), kToleranceDb);
}

}  // namespace

// The standard gives the coefficients of both stages at 48 kHz; other rates come from the same
// analogue prototypes.
TEST(KWeighting, StagesAt48kHzAreTheStandardsCoefficients) {
    const Biquad shelf = HighShelfStage(48000);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-8);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-8);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-8);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-8);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-8);
    const Biquad highPass = HighPassStage(48000);
    EXPECT_EQ(highPass.b0, 1.0);
    EXPECT_EQ(highPass.b1, -2.0);
    EXPECT_EQ(highPass.b2, 1.0);
    EXPECT_NEAR(highPass.a1, -1.99004745483398, 1e-8);
    EXPECT_NEAR(highPass.a2, 0.99007225036621, 1e-8);
}

// Silence and a track shorter than one block have no loudness: no gain, the peak still.
TEST(Loudness, SilenceAndTooShortATrackGiveNoGain) {
    const Pcm silence(2 * 44100 * 3, 0);
    const Pcm shortTone = rova::test::Tone(44100, 1000, -20, 0.3);
    for (const Pcm* pcm : {&silence, &shortTone}) {
        const LoudnessFigures figures = TrackFigures(Measure(*pcm, 44100));
        EXPECT_FALSE(figures.integratedLufs);
        const auto tags = TagMap(ReplayGainTags(figures, figures));
        EXPECT_EQ(tags.count("REPLAYGAIN_TRACK_GAIN"), 0u);
        EXPECT_EQ(tags.at("REPLAYGAIN_TRACK_PEAK"), PeakText(figures.peak));
        EXPECT_TRUE(OpusR128Tags(figures, figures).empty());
    }
    // A silent track on an album does not change the album's loudness.
    const std::vector<TrackLoudness> album = {Measure(silence, 44100), Measure(rova::test::Tone(44100, 1000, -20, 5), 44100)};
    EXPECT_DOUBLE_EQ(*AlbumFigures(album).integratedLufs, *TrackFigures(album[1]).integratedLufs);
}

TEST(ReplayGainTags, TextsInTheFormsPlayersRead) {
    const struct {
        std::string actual, expected;
    } cases[] = {
        {GainText(-6.524), "-6.52 dB"},
        {GainText(-6.525001), "-6.53 dB"},
        {GainText(1.3), "+1.30 dB"},
        {GainText(-0.004), "+0.00 dB"},
        {GainText(12.0), "+12.00 dB"},
        {PeakText(0.988525), "0.988525"},
        {PeakText(32767.0 / 32768.0), "0.999969"},
        {PeakText(1.0), "1.000000"},
        {R128GainText(-23.0), "0"},
        {R128GainText(-17.0), "-1536"},         // 6 dB too loud
        {R128GainText(-29.5), "1664"},          // 6.5 dB too quiet
        {R128GainText(-23.0 - 1.0 / 512), "1"}, // half a step rounds away from zero
        {R128GainText(-300.0), "32767"},        // beyond Q7.8: held at its ends
        {R128GainText(200.0), "-32768"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}
