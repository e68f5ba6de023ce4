#pragma once
// ALSA's default playback PCM writing raw frames into a file while this lives, and the wait for
// a played track to have reached it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MainThread.h"
#include "support/TestTools.h"

namespace rova::test {

class FilePlaybackDevice {
public:
    FilePlaybackDevice() : FOutput(FFolder.File("played.raw")) {
        const std::string config = FFolder.File("asoundrc");
        std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << FOutput
                              << "\"\n  format \"raw\"\n}\n";
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + config).c_str(), 1);
    }
    ~FilePlaybackDevice() { unsetenv("ALSA_CONFIG_PATH"); }
    FilePlaybackDevice(const FilePlaybackDevice&) = delete;
    FilePlaybackDevice& operator=(const FilePlaybackDevice&) = delete;

    const std::string& Output() const { return FOutput; }

    // The device takes frames as fast as they come and the stream drains it at the end of the
    // track, so a track of `bytes` has played once the file holds them. Gives up after ten seconds.
    void WaitUntilPlayed(uintmax_t bytes) const {
        PumpUntil([&] { return SizeOf(FOutput) >= bytes; }, 10000);
    }

private:
    static uintmax_t SizeOf(const std::string& path) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }

    TempDir FFolder;
    std::string FOutput;
};

}  // namespace rova::test
