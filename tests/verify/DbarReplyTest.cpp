// Reading the database's reply, and the verdict per track.
#include <gtest/gtest.h>

#include "verify/AccurateRipIds.h"
#include "verify/RipSummary.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;
using Kind = TrackVerdict::Kind;

const std::vector<DiscTrack> kDisc{DiscTrack::Noise(500, 41), DiscTrack::Noise(460, 42), DiscTrack::Noise(480, 43)};

AccurateRipLookup Lookup(AccurateRipLookup::Status status, std::vector<DbarBlock> blocks = {}) {
    return {status, std::move(blocks), {}};
}

std::string ReplyError(const std::string& reply, const AccurateRipIds& ids) {
    try {
        ParseDbarReply(reply, ids);
    } catch (const EAccurateRipReplyError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(DbarReply, ReadsEveryBlockAndRefusesTruncatedOrForeignReplies) {
    const DiscToc toc = ImageToc(kDisc);
    const auto sums = ImageChecksums(kDisc);
    const AccurateRipIds ids = ComputeAccurateRipIds(toc);
    const std::string reply = DbarBytes({BlockOf(toc, sums, 12, true), BlockOf(toc, sums, 3, false)});

    const auto blocks = ParseDbarReply(reply, ids);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].ids, ids);
    ASSERT_EQ(blocks[0].tracks.size(), 3u);
    EXPECT_EQ(blocks[0].tracks[2].confidence, 12);
    EXPECT_EQ(blocks[0].tracks[2].checksum, sums[2].arV2);
    EXPECT_EQ(blocks[1].tracks[1].checksum, sums[1].arV1);
    EXPECT_EQ(blocks[1].tracks[1].sector450, sums[1].sector450);

    for (const size_t length : {size_t(1), size_t(12), size_t(13 + 9 * 3 - 1), reply.size() - 1})
        EXPECT_EQ(ReplyError(reply.substr(0, length), ids),
                  "Die Antwort der AccurateRip-Datenbank ist unvollständig (" + std::to_string(length) +
                      " Bytes, Block " + (length < reply.size() / 2 ? "1" : "2") + " bricht ab).");
    EXPECT_EQ(ReplyError("", ids), "Die Antwort der AccurateRip-Datenbank ist leer.");

    AccurateRipIds other = ids;
    other.id2 ^= 1;
    EXPECT_EQ(ReplyError(reply, other), "Die Antwort der AccurateRip-Datenbank gehört zu einer anderen CD (" +
                                            DbarFileName(ids) + " statt " + DbarFileName(other) + ").");
    // An HTML page from a captive portal is no reply either.
    EXPECT_NE(ReplyError("<html><body>Bitte anmelden</body></html>", ids), "(accepted)");
}

TEST(TrackVerdicts, BestConfidenceOfAnyBlockAndWhichVersionMatched) {
    const DiscToc toc = ImageToc(kDisc);
    const auto sums = ImageChecksums(kDisc);
    const AccurateRipLookup found = Lookup(AccurateRipLookup::Status::Found, {BlockOf(toc, sums, 4, false),
                                                                            BlockOf(toc, sums, 9, true),
                                                                            BlockOf(toc, sums, 2, true)});
    TrackChecksums changed = sums[1];
    changed.arV1 ^= 0x10;
    changed.arV2 ^= 0x10;
    struct Case {
        const char* name;
        AccurateRipLookup lookup;
        size_t track;
        TrackChecksums sums;
        std::string words;
    };
    const std::vector<Case> cases{
        {"v2 block wins", found, 0, sums[0], "accurate confidence 9 v2"},
        {"only the v1 block", Lookup(AccurateRipLookup::Status::Found, {found.blocks[0]}), 2, sums[2], "accurate confidence 4 v1"},
        {"changed", found, 1, changed, "mismatch"},
        {"404", Lookup(AccurateRipLookup::Status::NotInDatabase), 0, sums[0], "not-in-database"},
        {"no answer", Lookup(AccurateRipLookup::Status::Unreachable), 0, sums[0], "unreachable"},
    };
    for (const auto& c : cases) EXPECT_EQ(VerdictWords(JudgeTrack(c.lookup, c.track, c.sums)), c.words) << c.name;
    EXPECT_EQ(TrackResultLine(3, sums[2], JudgeTrack(found, 2, sums[2])),
              "track 3 crc32 " + Hex8(sums[2].crc32) + " arv1 " + Hex8(sums[2].arV1) + " arv2 " + Hex8(sums[2].arV2) +
                  " accurate confidence 9 v2");
}

TEST(TrackVerdicts, OneGermanSummary) {
    const TrackVerdict accurate{Kind::Accurate, 12, 2};
    const TrackVerdict mismatch{Kind::Mismatch};
    struct Case {
        std::vector<NumberedVerdict> verdicts;
        std::string summary;
    };
    const std::vector<Case> cases{
        {{{1, accurate}, {2, accurate}}, "Alle 2 Titel sind genau (AccurateRip)."},
        {{{5, accurate}}, "Der Titel ist genau (AccurateRip)."},
        {{{1, accurate}, {3, mismatch}}, "Titel 3 weicht von AccurateRip ab; 1 von 2 Titeln sind genau."},
        {{{2, mismatch}, {3, mismatch}, {7, mismatch}, {8, accurate}},
         "Die Titel 2, 3 und 7 weichen von AccurateRip ab; 1 von 4 Titeln sind genau."},
        {{{1, {Kind::NotInDatabase}}}, "Die CD ist nicht in der AccurateRip-Datenbank."},
        {{{1, {Kind::Unreachable}}}, "Der AccurateRip-Server war nicht erreichbar."},
    };
    for (const auto& c : cases) EXPECT_EQ(AccurateRipSummary(c.verdicts), c.summary);
}

}  // namespace
}  // namespace rova::test
