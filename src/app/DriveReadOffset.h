#pragma once
// The CD page's "Leseversatz" field: the read offset of the drive shown, in samples (as AccurateRip
// lists it for the drive's model), kept per drive in the extra settings ("ReadOffset/<drive>"),
// never in RecConfig.xml. The rip reads with it. Main thread only.
#include <QObject>
#include <QString>

class QSpinBox;
class QWidget;

namespace rova {

class TDriveReadOffset : public QObject {
public:
    explicit TDriveReadOffset(QWidget* parent);

    QSpinBox* seReadOffset;

    // Shows the stored offset of the drive `drive` (its name as the drive reports it; 0 when none is
    // stored); changes are kept for that drive from now on.
    void ShowDrive(const QString& drive);
    int Offset() const;

private:
    QString FDrive;
};

}  // namespace rova
