// The header scan that appending relies on, fed bytes directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/WaveHeaderScan.h"

using namespace rova;

namespace {

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string U16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
std::string Chunk(const std::string& id, const std::string& body) { return id + U32(body.size()) + body; }
std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits) {
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

TWaveScanResult Scan(const std::string& file) {
    const size_t held = std::min(file.size(), kWaveScanBytes);
    return ScanWaveHeader(reinterpret_cast<const uint8_t*>(file.data()), held, file.size());
}

TEST(WaveHeaderScan, FindsFormatAndDataInAnyLetterCaseSkippingOtherChunks) {
    const std::string list = Chunk("LIST", std::string(30, 'i'));
    const std::string file = "riff" + U32(0) + "wave" + list + Chunk("FMT ", FmtBody(1, 2, 44100, 4, 16)) + list +
                             "DaTa" + U32(8) + std::string(8, '\0');
    const auto found = Scan(file);
    ASSERT_EQ(found.Format, wtPCM);
    EXPECT_EQ(found.Channels, 2);
    EXPECT_EQ(found.SampleRate, 44100u);
    EXPECT_EQ(found.BitsPerSample, 16);
    EXPECT_EQ(found.BlockAlign, 4);
    EXPECT_EQ(found.DataSize, 8u);
    EXPECT_EQ(found.DataStart, file.size() - 8);
    EXPECT_EQ(found.DataSizeOffset, file.size() - 12);
}

TEST(WaveHeaderScan, ReadsTheFactChunkOfAdpcm) {
    const std::string fmt = Chunk("fmt ", FmtBody(17, 1, 22050, 512, 4) + U16(2) + U16(1017));
    const std::string file = "RIFF" + U32(0) + "WAVE" + fmt + Chunk("fact", U32(2034)) + "data" + U32(1024);
    const auto found = Scan(file);
    ASSERT_EQ(found.Format, wtDVIADPCM);
    EXPECT_EQ(found.FactSampleCount, 2034u);
    EXPECT_EQ(found.FactOffset, 12u + 28 + 8);
    EXPECT_EQ(found.BlockAlign, 512);
}

TEST(WaveHeaderScan, GivesUpOnUnusableOrHostileHeaders) {
    const std::string head = "RIFF" + U32(0) + "WAVE";
    const std::string fmt = Chunk("fmt ", FmtBody(1, 2, 44100, 4, 16));
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"no RIFF", std::string(100, 'x')},
        {"other codec", head + Chunk("fmt ", FmtBody(85, 2, 44100, 4, 16)) + "data" + U32(0)},
        {"chunks past 8192 bytes", head + fmt + Chunk("junk", std::string(8200, 'j')) + "data" + U32(0)},
        {"truncated before data size", head + fmt + "da"},
        {"truncated fmt body", head + "fmt " + U32(16) + "\x01"},
        {"short fmt chunk", head + Chunk("fmt ", "\x01\x00\x02\x00") + "data" + U32(0)},
        {"huge chunk size", head + "LIST" + U32(0xFFFFFFF0u) + "data" + U32(0)},
        {"huge fmt size", head + "fmt " + U32(0x80000000u) + FmtBody(1, 2, 44100, 4, 16) + "data"},
        {"missing fact", head + Chunk("fmt ", FmtBody(17, 1, 22050, 512, 4) + U16(2) + U16(1017)) + "data" + U32(4)},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan(c.file).Format, wtUnsupported) << c.what;
}

}  // namespace
