#include "app/DirectoryDialog.h"

#include <QDir>
#include <QFileDialog>

namespace rova {

namespace {

QString DesktopChooser(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start);
}

TSelectDirectoryDialog::Chooser activeChooser = DesktopChooser;

}  // namespace

TSelectDirectoryDialog::TSelectDirectoryDialog(QObject* parent) : QObject(parent), InitialDir(QDir::homePath()) {}

bool TSelectDirectoryDialog::Execute(QWidget* parent) {
    const QString chosen = activeChooser(parent, Title, InitialDir);
    if (chosen.isEmpty()) return false;
    FDirectory = chosen;
    return true;
}

void TSelectDirectoryDialog::SetChooser(Chooser chooser) { activeChooser = chooser ? std::move(chooser) : DesktopChooser; }

QString IncludeTrailingPathDelimiter(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

}  // namespace rova
