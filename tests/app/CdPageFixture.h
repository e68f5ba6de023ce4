#pragma once
// The real main window started as the program does it, with a generated disc image as its only CD
// drive and the CD page shown; an output folder and the scripted message service.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "WindowFixture.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/TrackMarkIcons.h"
#include "support/DiscImage.h"
#include "support/ScriptedMessageService.h"
#include "support/TestTools.h"

namespace rova::test {

class CdPageTest : public testing::Test {
protected:
    // Closed as the program closes it, so the BASS libraries it loaded are released again.
    ~CdPageTest() override { Close(); }
    void Close();
    // Writes the image (with CD-Text when `text` has any), makes it the drive list and shows the CD page.
    void Open(const std::vector<DiscTrack>& disc, const DiscText& text = {});
    // A new window on the image as it is now.
    void OpenWindow();

    int Rows() const { return form->CdTracks->Rows(); }
    QModelIndex Cell(int row, int column = TrackListModel::TitleColumn) const {
        return form->CdTracks->index(row, column);
    }
    // The text the grid shows in the cell.
    QString Text(int row, int column = TrackListModel::TitleColumn) const {
        return Cell(row, column).data().toString();
    }
    int Mark(int row) const { return form->CdTracks->At(row).mark; }
    bool Ticked(int row) const { return form->CdTracks->At(row).ticked; }
    void Tick(std::initializer_list<int> rows);
    std::string Out(const std::string& name) const { return out + "/" + name; }
    // Sets the folder as the folder button does (with its trailing "/").
    void ChooseFolder(const std::string& folder);

    // Calls `step` every 10 ms while `blocking` runs, until `step` returns true.
    static void While(const std::function<void()>& blocking, const std::function<bool()>& step);

    bool verifyRips = false;  // "Mit AccurateRip prüfen" as the next Open finds it stored
    TempDir dir;
    std::string out = dir.File("out");
    std::vector<DiscTrack> tracks;
    std::string cue;
    std::unique_ptr<ScopedCdImages> images;
    CaptureDevices devices;
    PrivateAppFiles appFiles;
    ScriptedMessageService messages;
    std::unique_ptr<TForm1> form;
};

}  // namespace rova::test
