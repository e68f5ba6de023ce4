/*
 * Funnels two sources of change into one delayed callback. Udev events are read off a socket and
 * filtered by Feed, while file-system signals make CheckImages compare each image's stored file
 * identity with the present one. Both paths end in Changed, which starts a timer, and only that
 * timer's timeout calls the owner. Notifier, watcher and timer all need a running Qt event loop.
 */
#include "platform/DeviceWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include "CdDriveList.h"
#include "platform/UdevMonitor.h"

namespace rova {

struct TDeviceWatch::WatchedFile {
    QString path;
    // Replaced by CheckImages as soon as it differs, so one change is not reported again at the
    // next signal.
    cd::FileIdentity file;
};

// A cue sheet and the data files it names: a disc changes with any of them.
struct TDeviceWatch::WatchedImage {
    WatchedFile sheet;
    std::vector<WatchedFile> data;
};

namespace {
cd::FileIdentity IdentityOf(const QString& path) {
    return cd::IdentityOfFile(QFile::encodeName(path).toStdString());
}
}  // namespace

std::vector<TDeviceWatch::WatchedFile> TDeviceWatch::DataFilesNamedBy(const QString& sheet) {
    std::vector<WatchedFile> files;
    for (const std::string& name : cd::ImageDataFiles(QFile::encodeName(sheet).toStdString())) {
        const QString path = QFile::decodeName(name.c_str());
        files.push_back({path, IdentityOf(path)});
    }
    return files;
}

TDeviceWatch::TDeviceWatch(std::function<void()> onDeviceChange, QObject* parent)
    : QObject(parent),
      FOnDeviceChange(std::move(onDeviceChange)),
      FMonitor(std::make_unique<UdevMonitor>()),
      FFiles(new QFileSystemWatcher(this)),
      FQuiet(new QTimer(this)) {
    FQuiet->setSingleShot(true);
    FQuiet->setInterval(QuietMs);
    connect(FQuiet, &QTimer::timeout, this, [this] { FOnDeviceChange(); });

    // Without a valid monitor FNotifier stays null, which is what UdevConnected tests.
    if (FMonitor->Valid()) {
        FNotifier = new QSocketNotifier(FMonitor->Descriptor(), QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadUdevEvents(); });
    }

    // Empty parts are dropped: "a.cue::b.cue" gives the two images a.cue and b.cue.
    for (const QString& image : qEnvironmentVariable("ROVA_CD_IMAGES").split(u':', Qt::SkipEmptyParts))
        FImages.push_back({{image, IdentityOf(image)}, DataFilesNamedBy(image)});
    WatchImageFiles();
    connect(FFiles, &QFileSystemWatcher::fileChanged, this, [this] { CheckImages(); });
    connect(FFiles, &QFileSystemWatcher::directoryChanged, this, [this] { CheckImages(); });
}

// Defined here because the unique_ptr and the vector can only destroy their elements where
// UdevMonitor and WatchedImage are complete types.
TDeviceWatch::~TDeviceWatch() = default;

bool TDeviceWatch::UdevConnected() const {
    return FNotifier != nullptr;
}

void TDeviceWatch::Feed(const DeviceEvent& event) {
    if (IsDriveChange(event)) Changed();
}

// One activation may stand for several queued events, so this reads on until Receive has none
// left.
void TDeviceWatch::ReadUdevEvents() {
    while (std::optional<DeviceEvent> event = FMonitor->Receive()) Feed(*event);
}

void TDeviceWatch::CheckImages() {
    const auto changedSince = [](WatchedFile& watched) {
        const cd::FileIdentity now = IdentityOf(watched.path);
        if (now == watched.file) return false;
        watched.file = now;
        return true;
    };
    bool changed = false;
    for (WatchedImage& image : FImages) {
        if (changedSince(image.sheet)) {
            // A new sheet may name other data files.
            image.data = DataFilesNamedBy(image.sheet.path);
            changed = true;
        }
        // The |= calls changedSince for every file even when changed is already true. A
        // short-circuiting || would leave later identities old, and the same change would be
        // reported again.
        for (WatchedFile& data : image.data) changed |= changedSince(data);
    }
    // Needed even when changed is false, as a replaced file may have dropped out of the watcher.
    WatchImageFiles();
    if (changed) Changed();
}

void TDeviceWatch::WatchImageFiles() {
    // A file replaced by a rename leaves the file watch (the old file is gone), and one that does
    // not exist yet cannot be watched: their folders tell about those.
    QStringList files;
    QStringList folders;
    const auto want = [&](const QString& path) {
        if (QFileInfo::exists(path)) files << path;
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir()) folders << folder;
    };
    for (const WatchedImage& image : FImages) {
        want(image.sheet.path);
        for (const WatchedFile& data : image.data) want(data.path);
    }
    files.removeDuplicates();
    folders.removeDuplicates();
    // Applies only the difference, so paths that stay wanted keep their running watch.
    const auto follow = [this](const QStringList& watched, const QStringList& wanted) {
        for (const QString& path : watched)
            if (!wanted.contains(path)) FFiles->removePath(path);
        for (const QString& path : wanted)
            if (!watched.contains(path)) FFiles->addPath(path);
    };
    follow(FFiles->files(), files);
    follow(FFiles->directories(), folders);
}

// Starting a running timer begins its wait anew: changes at 0, 100 and 200 ms give one callback at
// about 450 ms.
void TDeviceWatch::Changed() {
    FQuiet->start();
}

}  // namespace rova
