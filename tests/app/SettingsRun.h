#pragma once
// Runs of the program for the settings tests: the window made, created and shown (the settings
// restored), then closed and destroyed (the settings saved and the file written), with
// RecConfig.xml in a folder of the run. The capture devices (WindowFixture.h) are the test's.
#include <functional>
#include <memory>

#include "WindowFixture.h"

namespace rova::test {

class SettingsRun {
public:
    // `beforeShow` stands in for what the rest of the start-up fills in (input lines, drives).
    std::unique_ptr<TForm1> Start(const std::function<void(TForm1&)>& beforeShow = {}) {
        auto form = std::make_unique<TForm1>();
        form->FormCreate({});
        if (beforeShow) beforeShow(*form);
        form->show();
        return form;
    }
    // The CD page as the user first shows it: its controls are made then.
    static void ShowCdPage(TForm1& form) { form.PageControl1->setCurrentWidget(form.CdPage); }
    static void Exit(std::unique_ptr<TForm1> form) {
        form->close();
        form.reset();
    }
    std::string SettingsFile() const { return AppFiles.Folder().File("RecConfig.xml"); }
    std::string Settings() const { return ReadFileBytes(SettingsFile()); }
    void WriteSettings(const std::string& bytes) const { WriteFileBytes(SettingsFile(), bytes); }

    PrivateAppFiles AppFiles;
    ScriptedMessageService Messages;
};

}  // namespace rova::test
