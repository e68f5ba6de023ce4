#pragma once
// ALSA's default playback PCM writing raw frames into a file while this lives, and the wait for
// a played track to have reached it.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

    // The device takes frames as fast as they come; a track of `bytes` has played once the file
    // holds at least half of it and stops growing (the last period reaches it when the device
    // closes). Gives up after ten seconds.
    void WaitUntilPlayed(uintmax_t bytes) const {
        uintmax_t size = 0;
        for (int wait = 0; wait < 100; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const uintmax_t now = SizeOf(FOutput);
            if (now >= bytes / 2 && now == size) return;
            size = now;
        }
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
