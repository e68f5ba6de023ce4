#include "CdPageFixture.h"

#include <filesystem>

#include "app/DirectoryDialog.h"
#include "app/ExtraSettings.h"
#include "app/ProgramEntry.h"

namespace rova::test {

void CdPageTest::Open(const std::vector<DiscTrack>& disc, const DiscText& text) {
    // A second disc in one test replaces the first window and image.
    Close();
    images.reset();
    tracks = disc;
    std::filesystem::create_directory(dir.File("image"));
    std::filesystem::create_directory(out);
    const bool hasText = !text.album.empty() || !text.artist.empty() || !text.titles.empty();
    cue = hasText ? WriteDiscImageWithText(dir.File("image"), tracks, text) : WriteDiscImage(dir.File("image"), tracks);
    images = std::make_unique<ScopedCdImages>(std::vector<std::string>{cue});
    OpenWindow();
}

void CdPageTest::OpenWindow() {
    Close();
    // The rips here tell only of themselves; the verified rips' tests turn the database check on.
    OpenExtraSettings()->setValue(QStringLiteral("AccurateRip/Verify"), verifyRips);
    form = std::make_unique<TForm1>();
    form->FormCreate({});
    CreateForm2(form.get());
    form->PageControl1->setCurrentWidget(form->CdPage);
}

void CdPageTest::Close() {
    if (form) form->close();
    form.reset();
}

void CdPageTest::Tick(std::initializer_list<int> rows) {
    for (int row : rows) form->CdTracks->setData(Cell(row), Qt::Checked, Qt::CheckStateRole);
}

void CdPageTest::ChooseFolder(const std::string& folder) {
    TSelectDirectoryDialog::SetChooser(
        [folder](QWidget*, const QString&, const QString&) { return QString::fromStdString(folder); });
    form->txtCdAusgabeOrdner->Button()->click();
    TSelectDirectoryDialog::SetChooser(nullptr);
}

void CdPageTest::While(const std::function<void()>& blocking, const std::function<bool()>& step) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (step()) poll.stop();
    });
    poll.start();
    blocking();
    poll.stop();
}

}  // namespace rova::test
