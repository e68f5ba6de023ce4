#pragma once
// What the rip dialog tells beside its bar: which track of how many, the whole rip's progress, the
// time gone and the time left, and the read speed as a multiple of the playing time.
#include <QString>
#include <vector>

#include "audio/RipSession.h"

namespace rova {

struct RipTrackLength {
    int number;
    double seconds;  // playing time
};

class TRipProgressText {
public:
    // The rip's tracks in the order they are read.
    explicit TRipProgressText(std::vector<RipTrackLength> tracks);

    // Two lines for `now`, `elapsedSeconds` after the rip began. Time left and speed follow once
    // there is a second's worth to judge them by.
    QString Text(const RipProgress& now, double elapsedSeconds) const;

private:
    // Playing time read so far: the tracks before the one being read and its part read.
    double SecondsRead(const RipProgress& now) const;

    std::vector<RipTrackLength> FTracks;
};

// "0:42", "12:05", "1:02:03".
QString ClockText(double seconds);

}  // namespace rova
