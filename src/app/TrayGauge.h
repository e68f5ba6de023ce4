#pragma once
// The tray icon: a level gauge drawn into the icon, with the window's menu.
#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace rova {

class TTrayPeak : public QObject {
public:
    explicit TTrayPeak(QObject* parent = nullptr);

    int Position() const { return FPosition; }
    // Clamped to 0 … Maximum; redraws the icon.
    void SetPosition(int position);
    int Maximum() const { return FMaximum; }

    // While enabled the level timer draws into the icon instead of the window's meters.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    // Minimizing the application hides its windows and shows the icon.
    bool HideTaskButton() const { return FHideTaskButton; }
    void SetHideTaskButton(bool hide) { FHideTaskButton = hide; }
    bool Visible() const;
    void SetVisible(bool visible);

    QString Hint() const;
    void SetHint(const QString& hint);
    void SetMenu(QMenu* menu);
    QSystemTrayIcon* Icon() const { return FIcon; }

private:
    void Redraw();

    QSystemTrayIcon* FIcon;
    int FPosition = 0;
    int FMaximum = 128;
    bool FEnabled = false;
    bool FHideTaskButton = false;
};

}  // namespace rova
