// The private PulseAudio daemon of a test ends with its fixture and is reaped.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

#include "support/PulseFixture.h"

using rova::test::PulseFixture;

TEST(PulseFixture, LeavesNoDaemonBehind) {
    pid_t daemon = -1;
    {
        PulseFixture pulse;
        ASSERT_TRUE(pulse.Started()) << pulse.Log();
        daemon = pulse.DaemonPid();
        ASSERT_GT(daemon, 0);
        EXPECT_EQ(kill(daemon, 0), 0);
    }
    // Neither running nor a zombie: the pid is gone.
    errno = 0;
    EXPECT_EQ(kill(daemon, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
