#pragma once
// What a udev event on a block device says, and whether it means a drive or disc came or went.
// Kept apart from the udev socket, so recorded event sequences can be fed in as they are.
#include <QByteArray>
#include <QHash>

namespace rova {

// The event's properties as udev announces them: ACTION, SUBSYSTEM, DEVTYPE, DEVNAME, ID_CDROM,
// DISK_MEDIA_CHANGE, …
using DeviceEvent = QHash<QByteArray, QByteArray>;

// A block device added or removed (a drive, a memory stick, one of its partitions), or the disc
// of a drive inserted or taken out. Other changes (eject requests, partition rescans) are not.
bool IsDriveChange(const DeviceEvent& event);

}  // namespace rova
