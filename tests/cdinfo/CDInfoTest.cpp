// TCDInfo on disc images through libcdio: the arithmetic against libdiscid, and the device errors.
#include <gtest/gtest.h>

#include "CdDriveList.h"
#include "cddb/CDInfo.h"
#include "cdinfo/DiscReference.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

constexpr int kLeadOut453210 = 45 * 4500 + 32 * 75 + 10;

char LetterOf(const std::string& image) {
    const int index = DriveIndexOf(image);
    EXPECT_GE(index, 0) << image << " is not in the drive list";
    return cd::DriveLetter(index);
}

template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const ECdTocError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(CDInfo, ElementNameIsTheLowerCaseLetterAndColonBackslashZeroAt) {
    EXPECT_EQ(TCDInfo::ElementName('D'), std::string("d:\\0@"));
    EXPECT_EQ(TCDInfo::ElementName('D').size(), 5u);
}

TEST(CDInfo, OpensTheDriveOfItsLetterInTheSharedList) {
    TempDir folder;
    const std::string one = WriteSilentImage(folder.Path(), "one", {150}, 1000);
    const std::string three = WriteSilentImage(folder.Path(), "three", {150, 400, 700}, 1000);
    ScopedCdImages images({one, three});
    for (char letter : {LetterOf(three), static_cast<char>(std::tolower(LetterOf(three)))}) {
        TCDInfo info;
        info.OpenDrive(letter);
        EXPECT_EQ(info.TrackCount(), 3u);
    }
}

TEST(CDInfo, LengthAndIdOfALongDiscCountFromSecondTwo) {
    TempDir folder;
    const std::vector<int> starts{150, 20000 * 3 + 17, 150000};
    const std::string cue = WriteSilentImage(folder.Path(), "long", starts, kLeadOut453210);
    ScopedCdImages images({cue});
    TCDInfo info;
    info.OpenDrive(LetterOf(cue));

    EXPECT_EQ(info.DiscLength(), 2730);
    const TTrackMsf first = info.TrackStart(1);
    EXPECT_EQ((std::vector<int>{first.Minutes, first.Seconds, first.Frames}), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(TCDInfo::MsfToFrames(info.TrackStart(2)), starts[1]);
    EXPECT_EQ(TCDInfo::MsfToFrames(info.TrackLength(2)), starts[2] - starts[1]);
    // The last track one frame short of the lead-out, as the old CD audio device reported it.
    EXPECT_EQ(TCDInfo::MsfToFrames(info.TrackLength(3)), kLeadOut453210 - starts[2] - 1);
    EXPECT_EQ(info.DiscIdText(), LibdiscidFreedbId(starts, kLeadOut453210));
}

// Track starts in whole seconds whose digit sums total 254 (2 for track 1, then fourteen of 18),
// and one more track of digit sum `extra` (1000 s for 1, 1001 s for 2).
std::vector<int> StartsWithDigitTotal(int extra) {
    std::vector<int> seconds{2, 99, 189, 198, 279, 288, 297, 369, 378, 387, 396, 459, 468, 477, 486};
    if (extra > 0) seconds.push_back(999 + extra);
    std::vector<int> frames;
    for (int second : seconds) frames.push_back(second * 75 + 11);
    frames.front() = 150;
    return frames;
}

TEST(CDInfo, DigitTotalIsTakenModulo255) {
    const struct {
        int total;
        uint32_t topByte;
    } cases[] = {{254, 254}, {255, 0}, {256, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        TempDir folder;
        const std::vector<int> starts = StartsWithDigitTotal(c.total - 254);
        const int leadOut = starts.back() + 600;
        const std::string cue = WriteSilentImage(folder.Path(), "sums", starts, leadOut);
        ScopedCdImages images({cue});
        TCDInfo info;
        info.OpenDrive(LetterOf(cue));
        EXPECT_EQ(info.DiscId() >> 24, c.topByte);
        EXPECT_EQ(info.DiscId() & 0xFF, starts.size());
        EXPECT_EQ(info.DiscIdText(), LibdiscidFreedbId(starts, leadOut));
    }
}

TEST(CDInfo, OneTrackDiscKeepsTheLeadingZeroOfItsId) {
    TempDir folder;
    const std::string cue = WriteSilentImage(folder.Path(), "single", {150}, 150 + 61 * 75);
    ScopedCdImages images({cue});
    TCDInfo info;
    info.OpenDrive(LetterOf(cue));
    EXPECT_EQ(info.DiscLength(), 61);
    EXPECT_EQ(info.DiscIdText(), "02003d01");
}

TEST(CDInfo, FramesAndMsfConvertBothWays) {
    const struct {
        uint32_t frames;
        TTrackMsf msf;
    } cases[] = {{0, {0, 0, 0}}, {74, {0, 0, 74}}, {150, {0, 2, 0}}, {4499, {0, 59, 74}}, {kLeadOut453210, {45, 32, 10}}};
    for (const auto& c : cases) {
        const TTrackMsf msf = TCDInfo::FramesToMsf(c.frames);
        EXPECT_EQ((std::vector<int>{msf.Minutes, msf.Seconds, msf.Frames}),
                  (std::vector<int>{c.msf.Minutes, c.msf.Seconds, c.msf.Frames}));
        EXPECT_EQ(TCDInfo::MsfToFrames(c.msf), static_cast<int>(c.frames));
    }
}

TEST(CDInfo, DeviceErrorsAreExceptionsWithReadableText) {
    TempDir folder;
    const std::string cue = WriteSilentImage(folder.Path(), "two", {150, 500}, 900);
    WriteFileBytes(folder.File("empty.bin"), std::string(2352 * 10, '\0'));
    WriteFileBytes(folder.File("empty.cue"), "FILE \"empty.bin\" BINARY\n");
    ScopedCdImages images({cue, folder.File("empty.cue")});
    TCDInfo info;
    EXPECT_EQ(ErrorOf([&] { info.TrackCount(); }), "Das CD-Laufwerk ist nicht geöffnet.");
    EXPECT_EQ(ErrorOf([&] { info.OpenDrive('Z'); }), "Das Laufwerk Z: ist kein CD-Laufwerk.");
    info.OpenDrive(LetterOf(cue));
    const std::string drive = std::string("Laufwerk ") + LetterOf(cue) + ": ";
    EXPECT_EQ(ErrorOf([&] { info.TrackStart(0); }), drive + "Titel 0 gibt es nicht (Titel 1 bis 2).");
    EXPECT_EQ(ErrorOf([&] { info.TrackLength(3); }), drive + "Titel 3 gibt es nicht (Titel 1 bis 2).");

    // A disc without tracks: the id asks for the length of track 0.
    TCDInfo empty;
    empty.OpenDrive(LetterOf(folder.File("empty.cue")));
    EXPECT_EQ(empty.TrackCount(), 0u);
    EXPECT_NE(ErrorOf([&] { empty.DiscId(); }).find("Titel 0 gibt es nicht (die CD hat keine Titel)"),
              std::string::npos);
}

}  // namespace
