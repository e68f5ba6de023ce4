#include "platform/DeviceWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include "CdDriveList.h"
#include "platform/UdevMonitor.h"

namespace rova {

struct TDeviceWatch::WatchedImage {
    QString path;
    cd::FileIdentity file;
};

namespace {
cd::FileIdentity IdentityOf(const QString& path) {
    return cd::IdentityOfFile(QFile::encodeName(path).toStdString());
}
}  // namespace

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
        FImages.push_back({image, IdentityOf(image)});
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
    for (WatchedImage& image : FImages) {
        const cd::FileIdentity now = IdentityOf(image.path);
        if (now.exists && !FFiles->files().contains(image.path)) FFiles->addPath(image.path);
        if (now == image.file) continue;
        image.file = now;
        changed = true;
    }
    if (changed) Changed();
}

void TDeviceWatch::Changed() {
    FQuiet->start();
}

}  // namespace rova
