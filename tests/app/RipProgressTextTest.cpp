#include <gtest/gtest.h>

#include "app/RipProgressText.h"

namespace rova {
namespace {

// Three tracks of 60, 120 and 30 seconds, ticked 2, 5 and 9.
const TRipProgressText kText({{2, 60.0}, {5, 120.0}, {9, 30.0}});

TEST(RipProgressText, TrackOfHowManyWholeRipTimesAndSpeed) {
    struct Case {
        RipProgress now;
        double elapsed;
        const char* text;
    } cases[] = {
        // Nothing to judge by yet: no time left, no speed.
        {{2, 0, 0}, 0.2, "Titel 1 von 3 · gesamt 0 %\nVergangen 0:00"},
        {{2, 50, 0}, 3, "Titel 1 von 3 · gesamt 0 %\nVergangen 0:03"},
        // 60 s + half of 120 s read in 10 s: 12×; a quarter done in 10 s leaves 30 s.
        {{5, 50, 25}, 10, "Titel 2 von 3 · gesamt 25 %\nVergangen 0:10 · noch etwa 0:30 · 12,0×"},
        {{9, 100, 100}, 16.4, "Titel 3 von 3 · gesamt 100 %\nVergangen 0:16 · noch etwa 0:00 · 12,8×"},
        // Long rips count hours.
        {{5, 0, 1}, 3723, "Titel 2 von 3 · gesamt 1 %\nVergangen 1:02:03 · noch etwa 102:22:57 · 0,0×"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kText.Text(c.now, c.elapsed).toStdString(), c.text) << c.text;
}

}  // namespace
}  // namespace rova
