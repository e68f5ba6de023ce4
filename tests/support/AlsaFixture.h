#pragma once
// Capture devices without hardware: writes an asoundrc whose PCMs are ALSA `file` plugins reading
// fixture files, and points ALSA at it (ALSA_CONFIG_PATH) for this process and the programs it
// starts. Create it before the first ALSA call that should see the devices; one at a time.
#include <string>
#include <vector>

#include "support/TestTools.h"

namespace rova::test {

struct AlsaCapturePcm {
    std::string pcm;          // PCM name, e.g. "rova_tone"
    std::string description;  // hint description (the device's name in lists)
    std::string rawFile;      // raw PCM that a capture reads from its start; empty: opening fails
};

// A PCM that can only play (its capture side is not there).
struct AlsaPlaybackPcm {
    std::string pcm;
    std::string description;
};

class AlsaFixture {
public:
    explicit AlsaFixture(const std::vector<AlsaCapturePcm>& pcms, const std::vector<AlsaPlaybackPcm>& playbackOnly = {});
    AlsaFixture(const AlsaFixture&) = delete;
    AlsaFixture& operator=(const AlsaFixture&) = delete;

    const std::string& ConfigFile() const { return FConfigFile; }
    // A folder of this fixture for fixture files (removed with it).
    const TempDir& Folder() const { return FFolder; }

    // 16-bit stereo frames that never repeat within 65536 frames: left = frame index,
    // right = its complement. A lost, doubled or shifted buffer shows in a byte comparison.
    static std::string CountingFrames(int frames);

private:
    TempDir FFolder;
    std::string FConfigFile;
    ScopedEnvironment FEnvironment;
};

}  // namespace rova::test
