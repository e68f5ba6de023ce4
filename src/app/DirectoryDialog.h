#pragma once
// The folder chooser of the window: a title, a start folder and the chosen folder.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace rova {

class TSelectDirectoryDialog : public QObject {
public:
    // Shows a chooser and returns the chosen folder, empty when cancelled.
    using Chooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;

    explicit TSelectDirectoryDialog(QObject* parent = nullptr);

    QString Title;
    QString InitialDir;
    // True when the user chose a folder; Directory() then holds it.
    bool Execute(QWidget* parent);
    QString Directory() const { return FDirectory; }

    // Tests stand in for the user; nullptr restores the desktop's folder dialog.
    static void SetChooser(Chooser chooser);

private:
    QString FDirectory;
};

// `folder` with a trailing "/" added when missing (an empty text stays empty).
QString IncludeTrailingPathDelimiter(const QString& folder);

}  // namespace rova
