#pragma once
// The tray icon: a level gauge drawn into the icon, with the window's menu. Main thread only.
#include <QObject>
#include <functional>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace rova {

class TTrayPeak : public QObject {
public:
    explicit TTrayPeak(QObject* parent = nullptr);

    int Position() const { return FPosition; }
    // Clamped to 0 … Maximum; the icon is redrawn only when the drawn level changes.
    void SetPosition(int position);
    int Maximum() const { return FMaximum; }
    // Segments lit for `position`: what the icon shows.
    int LitSegments(int position) const;

    // While enabled the level timer draws into the icon instead of the window's meters.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    // Minimizing the application hides its windows and shows the icon.
    bool HideTaskButton() const { return FHideTaskButton; }
    void SetHideTaskButton(bool hide) { FHideTaskButton = hide; }
    // The icon is in the notification area (as far as this program is concerned: a desktop
    // without one shows nothing).
    bool Visible() const;
    void SetVisible(bool visible);

    // Whether the desktop has a notification area to show the icon in. Tests stand in for the
    // desktop here; the default asks it.
    bool TrayAvailable() const { return FTrayAvailable(); }
    void SetTrayCheck(std::function<bool()> check) { FTrayAvailable = std::move(check); }
    // Called when the notification area goes away while the icon is shown (its panel ended and
    // left the session bus), so that a window hidden there can come back.
    void SetOnTrayLost(std::function<void()> handler) { FOnTrayLost = std::move(handler); }

    // The hint keeps its "\r\n" line ends; the icon's tool tip shows them as line breaks.
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    void SetMenu(QMenu* menu);
    QSystemTrayIcon* Icon() const { return FIcon; }

    static constexpr int Segments = 8;

private:
    void Redraw();
    void WatchTrayHost();

    QSystemTrayIcon* FIcon;
    QDBusServiceWatcher* FTrayHostWatch = nullptr;
    std::function<bool()> FTrayAvailable;
    std::function<void()> FOnTrayLost;
    QString FHint;
    int FPosition = 0;
    int FMaximum = 128;
    bool FEnabled = false;
    bool FHideTaskButton = false;
};

}  // namespace rova
