// The sound server's devices in the capture list (the ALSA pulse plugin's PCMs against a private
// PulseAudio daemon): there while the server answers, left out once it has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/WaveIn.h"
#include "support/PulseFixture.h"

using namespace rova;
using namespace rova::test;

TEST(ServerDeviceList, ServerDevicesAreListedWhileTheServerAnswers) {
    PulseFixture pulse;
    ASSERT_TRUE(pulse.Started()) << pulse.Log();
    const std::vector<std::string> running = WaveInDeviceNames();
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(running.front(), "Standard (PulseAudio)");

    pulse.Stop();
    const std::vector<std::string> ended = WaveInDeviceNames();
    EXPECT_TRUE(std::none_of(ended.begin(), ended.end(), [](const std::string& name) {
        return name.find("PulseAudio") != std::string::npos;
    })) << "a server device listed after its server ended";
}
