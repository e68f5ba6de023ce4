// The database client against a stand-in server on this machine.
#include <gtest/gtest.h>

#include <chrono>

#include "verify/AccurateRipClient.h"
#include "verify/AccurateRipIds.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;
using Status = AccurateRipLookup::Status;

const std::vector<DiscTrack> kDisc{DiscTrack::Noise(500, 51), DiscTrack::Frames(460, 440, 550),
                                   DiscTrack::Noise(300, 52)};

std::vector<std::string> VerdictsOf(const AccurateRipLookup& lookup, const std::vector<TrackChecksums>& sums) {
    std::vector<std::string> words;
    for (size_t i = 0; i < sums.size(); ++i) words.push_back(VerdictWords(JudgeTrack(lookup, i, sums[i])));
    return words;
}

TEST(AccurateRipClient, KnownRipIsAccurateAndOneChangedSampleIsNot) {
    const DiscToc toc = ImageToc(kDisc);
    const auto known = ImageChecksums(kDisc);
    DatabaseServer server({{DbarPath(toc), {200, DbarBytes({BlockOf(toc, known, 7, true), BlockOf(toc, known, 15, false)})}}});
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", server.BaseUrl() + "/"}});
    TAccurateRipClient client;
    const AccurateRipLookup lookup = client.Lookup(ComputeAccurateRipIds(toc));
    ASSERT_EQ(lookup.status, Status::Found) << lookup.message;
    EXPECT_EQ(server.Targets(), std::vector<std::string>{DbarPath(toc)});
    EXPECT_EQ(VerdictsOf(lookup, known),
              (std::vector<std::string>{"accurate confidence 15 v1", "accurate confidence 15 v1", "accurate confidence 15 v1"}));

    // One sample in the middle of track 2 one step louder.
    std::string pcm = TrackBytes(kDisc, 2);
    pcm[pcm.size() / 2] = static_cast<char>(pcm[pcm.size() / 2] + 1);
    auto ripped = known;
    ripped[1] = ChecksumsOf(pcm, TrackPosition::Middle);
    EXPECT_EQ(VerdictsOf(lookup, ripped),
              (std::vector<std::string>{"accurate confidence 15 v1", "mismatch", "accurate confidence 15 v1"}));
}

TEST(AccurateRipClient, MissingBrokenOrForeignEntriesAndSilentServers) {
    const DiscToc toc = ImageToc(kDisc);
    const auto known = ImageChecksums(kDisc);
    const std::string reply = DbarBytes({BlockOf(toc, known, 5, true)});
    AccurateRipIds foreignIds = ComputeAccurateRipIds(toc);
    foreignIds.cddb ^= 0x100;
    DbarBlock foreign = BlockOf(toc, known, 5, true);
    foreign.ids = foreignIds;
    const AccurateRipIds ids = ComputeAccurateRipIds(toc);

    struct Case {
        const char* name;
        std::optional<HttpAnswer> answer;  // none: nothing at that path (404)
        Status status;
        std::string message;
    };
    const std::vector<Case> cases{
        {"404", std::nullopt, Status::NotInDatabase, "Die CD ist nicht in der AccurateRip-Datenbank."},
        {"truncated", HttpAnswer{200, reply.substr(0, reply.size() - 3)}, Status::Unreachable,
         "Die Antwort der AccurateRip-Datenbank ist unvollständig (" + std::to_string(reply.size() - 3) +
             " Bytes, Block 1 bricht ab)."},
        {"wrong header", HttpAnswer{200, DbarBytes({foreign})}, Status::Unreachable,
         "Die Antwort der AccurateRip-Datenbank gehört zu einer anderen CD (" + DbarFileName(foreignIds) + " statt " +
             DbarFileName(ids) + ")."},
        {"server error", HttpAnswer{500, "kaputt"}, Status::Unreachable, "meldet HTTP-Fehler 500."},
    };
    for (const auto& c : cases) {
        std::map<std::string, HttpAnswer> answers;
        if (c.answer) answers[DbarPath(toc)] = *c.answer;
        DatabaseServer server(answers);
        const AccurateRipLookup lookup = TAccurateRipClient(server.BaseUrl()).Lookup(ids);
        EXPECT_EQ(lookup.status, c.status) << c.name;
        EXPECT_NE(lookup.message.find(c.message), std::string::npos) << c.name << ": " << lookup.message;
        EXPECT_EQ(VerdictsOf(lookup, known)[0], c.status == Status::NotInDatabase ? "not-in-database" : "unreachable");
    }

    SilentServer silent;
    TAccurateRipClient waiting("http://127.0.0.1:" + std::to_string(silent.Port()) + "/accuraterip");
    waiting.SetRequestTimeout(300);
    const AccurateRipLookup late = waiting.Lookup(ids);
    EXPECT_EQ(late.status, Status::Unreachable);
    EXPECT_EQ(late.message, "Die AccurateRip-Datenbank ist nicht erreichbar: Der Server 127.0.0.1:" +
                                std::to_string(silent.Port()) + " hat nicht innerhalb von 0,3 Sekunden geantwortet.");

    const AccurateRipLookup refused =
        TAccurateRipClient("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/accuraterip").Lookup(ids);
    EXPECT_EQ(refused.status, Status::Unreachable);
    EXPECT_NE(refused.message.find("ist nicht erreichbar"), std::string::npos) << refused.message;
}

TEST(AccurateRipClient, AtMostOneRequestASecond) {
    DatabaseServer server({});
    TAccurateRipClient client(server.BaseUrl());
    const AccurateRipIds ids = ComputeAccurateRipIds(ImageToc(kDisc));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Lookup(ids).status, Status::NotInDatabase);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(server.Targets().size(), 3u);
}

}  // namespace
}  // namespace rova::test
