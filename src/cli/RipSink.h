#pragma once
// The file sink of `rova rip` in the chosen format, set up for one track as the window's ripper
// sets it up: file name, tags, encoder settings. Main thread, while the sink is idle.
#include <string>

#include "audio/ACS_Classes.h"
#include "cli/RipOptions.h"
#include "cli/SinkRunWatch.h"

namespace rova::cli {

class RipSink {
public:
    RipSink(TComponent& owner, const RipOptions& options);

    TACSFileOut& Sink() const { return *FSink; }
    void PrepareTrack(int track, const std::string& title, const std::string& path);

private:
    const RipOptions& FOptions;
    TACSFileOut* FSink = nullptr;
};

std::string RipExtension(const RipOptions& options);

// A track's failure as the rip tells it; a folder that takes no file ends the rip.
SinkFailure ReadRipFailure(const std::exception& failure);

}  // namespace rova::cli
