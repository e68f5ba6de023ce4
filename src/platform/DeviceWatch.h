#pragma once
// Notices CD drives and discs coming and going: udev's block-device events, and the disc images
// named in ROVA_CD_IMAGES (which count as drives) being replaced, appearing or disappearing: a
// cue sheet or a data file it names.
// A burst of such events (one insertion gives several) is reported once, after a short quiet
// time. Main thread only.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DeviceEvent.h"

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace rova {

class UdevMonitor;

class TDeviceWatch : public QObject {
public:
    // How long the events of one burst may lie apart.
    static constexpr int QuietMs = 250;

    // `onDeviceChange` runs on the main thread, once per burst. The image list is read now.
    explicit TDeviceWatch(std::function<void()> onDeviceChange, QObject* parent = nullptr);
    ~TDeviceWatch() override;

    // One udev event, as the monitor delivers it.
    void Feed(const DeviceEvent& event);
    // False where udev cannot be reached; the disc images are watched all the same.
    bool UdevConnected() const;

private:
    struct WatchedFile;  // a path and what its file was when last looked at
    struct WatchedImage;

    void ReadUdevEvents();
    static std::vector<WatchedFile> DataFilesNamedBy(const QString& sheet);
    void CheckImages();
    // Watches the images' files that exist and the folders of all of them, and nothing else.
    void WatchImageFiles();
    void Changed();

    std::function<void()> FOnDeviceChange;
    std::unique_ptr<UdevMonitor> FMonitor;
    QSocketNotifier* FNotifier = nullptr;
    QFileSystemWatcher* FFiles;
    std::vector<WatchedImage> FImages;
    QTimer* FQuiet;
};

}  // namespace rova
