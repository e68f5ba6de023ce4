#pragma once
// The main window with the scripted BASS double loaded for instance 0, and a scripted message
// service. The double's log starts empty for each test.
#include <gtest/gtest.h>

#include <memory>

#include "BassTestSupport.h"
#include "app/Main.h"
#include "bass/bass_funktions.h"
#include "support/ScriptedMessageService.h"

namespace rova::bass {

class BassWindowTest : public testing::Test {
protected:
    BassWindowTest() {
        EXPECT_EQ(LoadBassLibraries(test::DoubleFolder(), 0, false, false), 1);
        double_ = std::make_unique<test::DoubleScript>();
    }

    // "name args" lines of the calls so far, then forgets them.
    std::vector<std::string> TakeCalls() {
        auto calls = double_->Calls();
        double_ = std::make_unique<test::DoubleScript>();
        return calls;
    }

    // Its CD page built, as when it is first shown: the controls include the page's drives, tracks
    // and player.
    static TForm1& WithCdPage(TForm1& form) {
        form.EnsureCdPage();
        return form;
    }

    test::ScriptedMessageService messages;
    TForm1 Form1;
    const TBassControls controls = WithCdPage(Form1).BassControls();
    std::unique_ptr<test::DoubleScript> double_;
};

}  // namespace rova::bass
