#include "cddb/CDInfo.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace rova {

namespace {

int DigitSum(int value) {
    int sum = 0;
    for (; value > 0; value /= 10) sum += value % 10;
    return sum;
}

int WholeSeconds(const TTrackMsf& Msf) { return Msf.Minutes * 60 + Msf.Seconds; }

}  // namespace

TCDInfo::TCDInfo() = default;
TCDInfo::~TCDInfo() = default;

std::string TCDInfo::ElementName(char Drive) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(Drive)))) + ":\\0@";
}

void TCDInfo::OpenDrive(char Drive) { FDevice = std::make_unique<CdToc>(ElementName(Drive)); }

const CdToc& TCDInfo::Device() const {
    if (!FDevice) throw ECdTocError("Das CD-Laufwerk ist nicht geöffnet.");
    return *FDevice;
}

uint32_t TCDInfo::TrackCount() { return Device().TrackCount(); }
TTrackMsf TCDInfo::TrackStart(int Track) { return Device().TrackStart(Track); }
TTrackMsf TCDInfo::TrackLength(int Track) { return Device().TrackLength(Track); }
bool TCDInfo::TrackIsAudio(int Track) { return Device().TrackIsAudio(Track); }

int TCDInfo::MsfToFrames(const TTrackMsf& Msf) { return Msf.Minutes * 4500 + Msf.Seconds * 75 + Msf.Frames; }

TTrackMsf TCDInfo::FramesToMsf(uint32_t Frames) {
    return TTrackMsf{static_cast<int32_t>(Frames / 4500), static_cast<int32_t>(Frames / 75 % 60),
                     static_cast<int32_t>(Frames % 75)};
}

int TCDInfo::LeadOutFrames() {
    const int last = static_cast<int>(TrackCount());
    // The drive reports the last track one frame short of the lead-out.
    return MsfToFrames(TrackStart(last)) + MsfToFrames(TrackLength(last)) + 1;
}

int TCDInfo::DiscLength() {
    const TTrackMsf leadOut = FramesToMsf(static_cast<uint32_t>(LeadOutFrames()));
    return WholeSeconds(leadOut) - WholeSeconds(TrackStart(1));
}

uint32_t TCDInfo::DiscId() {
    const uint32_t n = TrackCount();  // at most 99: the drive refuses larger tables of contents
    std::array<TTrackMsf, 100> starts{};
    for (uint32_t i = 1; i <= n; ++i) starts.at(i - 1) = TrackStart(static_cast<int>(i));
    int total = 0;
    for (uint32_t i = 0; i < n; ++i) total += DigitSum(WholeSeconds(starts[i]));
    return static_cast<uint32_t>(total % 255) << 24 | static_cast<uint32_t>(DiscLength()) << 8 | n;
}

std::string TCDInfo::DiscIdText() {
    char text[16];
    std::snprintf(text, sizeof text, "%8.8x", DiscId());
    return text;
}

}  // namespace rova
