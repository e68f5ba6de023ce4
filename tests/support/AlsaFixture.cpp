#include "support/AlsaFixture.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace rova::test {

namespace {

// The system's main configuration, which reads ours last.
constexpr const char* kAlsaMainConfig = "/usr/share/alsa/alsa.conf";

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void WritePcm(std::ofstream& out, const AlsaCapturePcm& pcm) {
    out << "pcm." << pcm.pcm << " {\n";
    if (pcm.rawFile.empty()) {
        // A card that is never there: snd_pcm_open fails.
        out << "  type hw\n  card 31\n";
    } else {
        out << "  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n  format \"raw\"\n"
            << "  infile " << Quoted(pcm.rawFile) << "\n";
    }
    out << "  hint { show on description " << Quoted(pcm.description) << " }\n}\n";
}

}  // namespace

AlsaFixture::AlsaFixture(const std::vector<AlsaCapturePcm>& pcms, const std::vector<AlsaPlaybackPcm>& playbackOnly)
    : FConfigFile(FFolder.File("asoundrc")) {
    std::ofstream out(FConfigFile);
    for (const auto& pcm : pcms) WritePcm(out, pcm);
    for (const auto& pcm : playbackOnly) {
        out << "pcm." << pcm.pcm << " {\n  type asym\n  playback.pcm \"null\"\n"
            << "  hint { show on description " << Quoted(pcm.description) << " }\n}\n";
    }
    out.close();
    FEnvironment.Set("ALSA_CONFIG_PATH", std::string(kAlsaMainConfig) + ":" + FConfigFile);
}

std::string AlsaFixture::CountingFrames(int frames) {
    std::string bytes(static_cast<size_t>(frames) * 4, '\0');
    for (int i = 0; i < frames; ++i) {
        const uint16_t left = static_cast<uint16_t>(i);
        const uint16_t right = static_cast<uint16_t>(~left);
        bytes[i * 4 + 0] = static_cast<char>(left & 0xff);
        bytes[i * 4 + 1] = static_cast<char>(left >> 8);
        bytes[i * 4 + 2] = static_cast<char>(right & 0xff);
        bytes[i * 4 + 3] = static_cast<char>(right >> 8);
    }
    return bytes;
}

}  // namespace rova::test
