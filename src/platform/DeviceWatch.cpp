#include "platform/DeviceWatch.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/UdevMonitor.h"

namespace rova {

TDeviceWatch::TDeviceWatch(std::function<void()> onDeviceChange, QObject* parent)
    : QObject(parent),
      FOnDeviceChange(std::move(onDeviceChange)),
      FMonitor(std::make_unique<UdevMonitor>()),
      FFiles(new QFileSystemWatcher(this)),
      FQuiet(new QTimer(this)) {
    FQuiet->setSingleShot(true);
    FQuiet->setInterval(QuietMs);
    connect(FQuiet, &QTimer::timeout, this, [this] { FOnDeviceChange(); });

    if (FMonitor->Valid()) {
        FNotifier = new QSocketNotifier(FMonitor->Descriptor(), QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadUdevEvents(); });
    }

    // An image replaced by a rename leaves the file watch (the old file is gone), and one that
    // does not exist yet cannot be watched: its folder tells about those.
    const QStringList images = qEnvironmentVariable("ROVA_CD_IMAGES").split(u':', Qt::SkipEmptyParts);
    for (const QString& image : images) {
        FImages.insert(image, StampOf(image));
        const QString folder = QFileInfo(image).absolutePath();
        if (QFileInfo(folder).isDir() && !FFiles->directories().contains(folder)) FFiles->addPath(folder);
        if (QFileInfo::exists(image)) FFiles->addPath(image);
    }
    connect(FFiles, &QFileSystemWatcher::fileChanged, this, [this] { CheckImages(); });
    connect(FFiles, &QFileSystemWatcher::directoryChanged, this, [this] { CheckImages(); });
}

TDeviceWatch::~TDeviceWatch() = default;

bool TDeviceWatch::UdevConnected() const {
    return FNotifier != nullptr;
}

void TDeviceWatch::Feed(const DeviceEvent& event) {
    if (IsDriveChange(event)) Changed();
}

void TDeviceWatch::ReadUdevEvents() {
    while (std::optional<DeviceEvent> event = FMonitor->Receive()) Feed(*event);
}

void TDeviceWatch::CheckImages() {
    bool changed = false;
    for (auto image = FImages.begin(); image != FImages.end(); ++image) {
        const FileStamp now = StampOf(image.key());
        if (now.exists && !FFiles->files().contains(image.key())) FFiles->addPath(image.key());
        if (now == image.value()) continue;
        image.value() = now;
        changed = true;
    }
    if (changed) Changed();
}

void TDeviceWatch::Changed() {
    FQuiet->start();
}

TDeviceWatch::FileStamp TDeviceWatch::StampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {true, static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

}  // namespace rova
