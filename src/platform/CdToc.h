#pragma once
// Table of contents of the disc in one drive of the shared CD drive list, in the absolute
// minutes/seconds/frames form of the old CD audio device: positions include the 150-frame lead-in,
// and the last track's length is one frame short of the lead-out. Values are read from the drive on
// every call; one caller at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"

using CdIo_t = struct _CdIo;

namespace rova {

// A device error (no such drive, no disc, track out of range, a broken table of contents); the
// message is meant for the user.
class ECdTocError : public Exception {
public:
    using Exception::Exception;
};

// CD-Text of a disc: album and artist (the disc's title and performer) and one title per track,
// as the disc carries them (empty where it carries none).
struct CdTextFields {
    std::string album;
    std::string artist;
    std::vector<std::string> titles;  // index 0 is track 1
    bool Empty() const;
};

struct CdMsf {
    int32_t Minutes = 0;
    int32_t Seconds = 0;
    int32_t Frames = 0;
};

class CdToc {
public:
    // element: the drive's element name, "d:\0@" style; only the leading drive letter counts.
    explicit CdToc(const std::string& element);
    ~CdToc();
    CdToc(const CdToc&) = delete;
    CdToc& operator=(const CdToc&) = delete;

    uint32_t TrackCount() const;
    // Tracks are numbered from 1 in disc order.
    CdMsf TrackStart(int track) const;
    CdMsf TrackLength(int track) const;
    bool TrackIsAudio(int track) const;
    // Frames from the track's index 00 to its index 01, as the disc reports them; 0 where it
    // reports none (drives often keep them to themselves, disc images name them).
    int TrackPregapFrames(int track) const;
    // The disc's CD-Text; all fields empty when it has none.
    CdTextFields Text() const;

private:
    int TrackStartFrame(int track) const;
    int LeadOutFrame() const;
    void CheckTrack(int track) const;
    [[noreturn]] void Fail(const std::string& what) const;

    CdIo_t* FDevice = nullptr;
    std::string FDriveText;  // "D:" for messages
    bool FImage = false;
};

}  // namespace rova
