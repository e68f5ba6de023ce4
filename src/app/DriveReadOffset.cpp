#include "app/DriveReadOffset.h"

#include <QSpinBox>
#include <QUrl>

#include "app/ExtraSettings.h"
#include "audio/CdReadOffset.h"

namespace rova {

namespace {

// One key per drive, whatever characters its name holds.
QString KeyOf(const QString& drive) {
    return QStringLiteral("ReadOffset/") + QString::fromLatin1(QUrl::toPercentEncoding(drive));
}

}  // namespace

TDriveReadOffset::TDriveReadOffset(QWidget* parent) : QObject(parent) {
    seReadOffset = new QSpinBox(parent);
    seReadOffset->setObjectName(QStringLiteral("seReadOffset"));
    seReadOffset->setRange(-kMaxReadOffset, kMaxReadOffset);
    seReadOffset->setAccessibleName(QStringLiteral("Leseversatz"));
    seReadOffset->setToolTip(QStringLiteral(
        "Der Leseversatz des Laufwerks in Samples, wie ihn die AccurateRip-Liste für sein Modell "
        "nennt (z. B. +6);\r\n0, wenn er nicht bekannt ist. Er gilt für dieses Laufwerk."));
    connect(seReadOffset, &QSpinBox::valueChanged, this, [this](int offset) {
        if (!FDrive.isEmpty()) OpenExtraSettings()->setValue(KeyOf(FDrive), offset);
    });
}

void TDriveReadOffset::ShowDrive(const QString& drive) {
    FDrive = QString();  // showing the stored value stores nothing
    seReadOffset->setValue(drive.isEmpty() ? 0 : OpenExtraSettings()->value(KeyOf(drive), 0).toInt());
    FDrive = drive;
}

int TDriveReadOffset::Offset() const {
    return seReadOffset->value();
}

}  // namespace rova
