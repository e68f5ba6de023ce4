#pragma once
// Disc identification for CDDB: track count, absolute track starts, the disc's playing time and the
// CDDB disc id, read from the table of contents of one drive. Nothing is cached: every call asks the
// drive. User-interface thread; one caller at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/CdToc.h"

namespace rova {

// A time on the disc as the drive reports it (75 frames a second), lead-in included.
using TTrackMsf = CdMsf;

class TCDInfo {
public:
    TCDInfo();
    ~TCDInfo();
    TCDInfo(const TCDInfo&) = delete;
    TCDInfo& operator=(const TCDInfo&) = delete;

    // Raises ECdTocError when the letter names no CD drive or the drive cannot be opened.
    void OpenDrive(char Drive);
    // The name the drive is opened by: "d:\0@" for drive D (backslash and zero are plain characters).
    static std::string ElementName(char Drive);

    uint32_t TrackCount();
    // Tracks count from 1; the last track's length is one frame short of the lead-out.
    TTrackMsf TrackStart(int Track);
    TTrackMsf TrackLength(int Track);
    bool TrackIsAudio(int Track);

    static int MsfToFrames(const TTrackMsf& Msf);
    static TTrackMsf FramesToMsf(uint32_t Frames);

    // Where the lead-out starts, in frames, lead-in included.
    int LeadOutFrames();
    // Lead-out minus the start of track 1, in whole seconds, each truncated before subtracting.
    int DiscLength();
    uint32_t DiscId();
    // DiscId as eight lowercase hexadecimal digits.
    std::string DiscIdText();

private:
    const CdToc& Device() const;

    std::unique_ptr<CdToc> FDevice;
};

}  // namespace rova
