#pragma once
// The main window as the program starts it, on capture devices without hardware: file-backed
// ALSA PCMs (device 0 plays a known fixture), the program's own files in a private folder, and
// the scripted message service. Start-up itself (FormCreate) is left to the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/AppFiles.h"
#include "support/AlsaFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/TestTools.h"

namespace rova::test {

// Device 0: a 4-second 1 kHz sine at 44.1 kHz, 16-bit stereo, left at full and right at half scale.
std::string ToneFrames(int seconds);

// One or more capture devices, created before anything asks ALSA.
class CaptureDevices {
public:
    explicit CaptureDevices(int count = 1, int toneSeconds = 4);
    const TempDir& Folder() const { return FFolder; }

private:
    TempDir FFolder;
    std::unique_ptr<AlsaFixture> FAlsa;
};

// The program's own files (tmp.rova, RecConfig.xml) in a folder of this test.
class PrivateAppFiles {
public:
    PrivateAppFiles() : FPrevious(SetAppFileFolderOverride(FFolder.Path())) {}
    ~PrivateAppFiles() { SetAppFileFolderOverride(FPrevious); }
    const TempDir& Folder() const { return FFolder; }

private:
    TempDir FFolder;
    std::string FPrevious;  // the process's own private folder
};

class WindowTest : public testing::Test {
protected:
    explicit WindowTest(int deviceCount = 1, int toneSeconds = 4) : devices(deviceCount, toneSeconds) {}

    CaptureDevices devices;
    PrivateAppFiles appFiles;
    ScriptedMessageService messages;
    TForm1 form;
};

// Started and shown as the program does it (showing the Record page connects the file sinks).
class StartedWindowTest : public WindowTest {
protected:
    explicit StartedWindowTest(int deviceCount = 2) : WindowTest(deviceCount) {
        form.FormCreate({});
        form.show();
    }
};

}  // namespace rova::test
