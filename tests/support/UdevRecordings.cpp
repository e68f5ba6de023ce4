/*
 * Turns the text of a udev monitor log into a list of events and holds four recordings in that
 * format. The reader collects KEY=VALUE lines into one event and closes it at a blank line, so the
 * blank lines inside the recordings decide how many events come out. Each recording starts with a
 * line break from its raw string, which the reader tolerates.
 */
#include "support/UdevRecordings.h"

#include <QByteArrayList>

namespace rova::test {

std::vector<DeviceEvent> ReadUdevMonitorLog(const char* log) {
    std::vector<DeviceEvent> events;
    DeviceEvent current;
    for (const QByteArray& rawLine : QByteArray(log).split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // The header only repeats what the properties below it say.
        if (line.startsWith("UDEV")) continue;
        if (line.isEmpty()) {
            // Blank lines with nothing collected, such as the one that opens each recording, make
            // no event.
            if (!current.isEmpty()) events.push_back(current);
            current.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Splits at the first '=', so a value may contain more of them: "DEVTYPE=disk" has it at
        // 7, giving the key from left(7) and "disk" from mid(8). Lines without '=' or with an
        // empty key are dropped.
        if (equals > 0) current.insert(line.left(equals), line.mid(equals + 1));
    }
    // Needed for a log that stops without a final line break; the recordings here end with one,
    // which already closes their last event in the loop.
    if (!current.isEmpty()) events.push_back(current);
    return events;
}

// One event: DISK_MEDIA_CHANGE=1 together with ID_CDROM_MEDIA=1, and all 12 tracks are audio.
const char* const kDiscInserted = R"(
UDEV  [8123.402911] change   /devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0 (block)
ACTION=change
DEVPATH=/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0
SUBSYSTEM=block
DISK_MEDIA_CHANGE=1
DEVNAME=/dev/sr0
DEVTYPE=disk
DISKSEQ=14
SEQNUM=5071
USEC_INITIALIZED=4418372
ID_CDROM=1
ID_CDROM_CD=1
ID_CDROM_DVD=1
ID_CDROM_MEDIA=1
ID_CDROM_MEDIA_CD=1
ID_CDROM_MEDIA_STATE=complete
ID_CDROM_MEDIA_SESSION_COUNT=1
ID_CDROM_MEDIA_TRACK_COUNT=12
ID_CDROM_MEDIA_TRACK_COUNT_AUDIO=12
ID_MODEL=DVD+_-RW_GH24NSD1
ID_TYPE=cd
MAJOR=11
MINOR=0
TAGS=:systemd:seat:uaccess:
CURRENT_TAGS=:systemd:seat:uaccess:
)";

// Two events. The request still carries ID_CDROM_MEDIA=1; the media change after it no longer
// does. That missing key is what separates it from an insertion, which also has ACTION=change and
// DISK_MEDIA_CHANGE=1.
const char* const kDiscEjected = R"(
UDEV  [8190.118230] change   /devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0 (block)
ACTION=change
DEVPATH=/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0
SUBSYSTEM=block
DISK_EJECT_REQUEST=1
DEVNAME=/dev/sr0
DEVTYPE=disk
SEQNUM=5074
ID_CDROM=1
ID_CDROM_MEDIA=1
ID_CDROM_MEDIA_CD=1
MAJOR=11
MINOR=0

UDEV  [8191.604551] change   /devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0 (block)
ACTION=change
DEVPATH=/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0
SUBSYSTEM=block
DISK_MEDIA_CHANGE=1
DEVNAME=/dev/sr0
DEVTYPE=disk
DISKSEQ=15
SEQNUM=5075
ID_CDROM=1
ID_CDROM_CD=1
ID_CDROM_DVD=1
ID_TYPE=cd
MAJOR=11
MINOR=0
)";

// Four events: sdb and sdb1 added, then sdb1 and sdb removed, so the partition goes before its
// disk. The remove events lack ID_BUS and ID_FS_TYPE, leaving a reader to recognise the device by
// name or path.
const char* const kMemoryStick = R"(
UDEV  [9012.220417] add      /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb (block)
ACTION=add
DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb
SUBSYSTEM=block
DEVNAME=/dev/sdb
DEVTYPE=disk
DISKSEQ=16
SEQNUM=5120
ID_BUS=usb
ID_USB_DRIVER=usb-storage
ID_PART_TABLE_TYPE=dos
MAJOR=8
MINOR=16

UDEV  [9012.251006] add      /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1 (block)
ACTION=add
DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1
SUBSYSTEM=block
DEVNAME=/dev/sdb1
DEVTYPE=partition
PARTN=1
SEQNUM=5121
ID_BUS=usb
ID_FS_TYPE=vfat
MAJOR=8
MINOR=17

UDEV  [9040.700310] remove   /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1 (block)
ACTION=remove
DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1
SUBSYSTEM=block
DEVNAME=/dev/sdb1
DEVTYPE=partition
SEQNUM=5140
MAJOR=8
MINOR=17

UDEV  [9040.702914] remove   /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb (block)
ACTION=remove
DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb
SUBSYSTEM=block
DEVNAME=/dev/sdb
DEVTYPE=disk
SEQNUM=5141
MAJOR=8
MINOR=16
)";

// Three change events, none with DISK_MEDIA_CHANGE. The last has DISK_EJECT_REQUEST=1 like the
// first event of kDiscEjected, but no ID_CDROM_MEDIA.
const char* const kUnrelated = R"(
UDEV  [9100.004112] change   /devices/pci0000:00/0000:00:1d.0/0000:03:00.0/nvme/nvme0/nvme0n1 (block)
ACTION=change
DEVPATH=/devices/pci0000:00/0000:00:1d.0/0000:03:00.0/nvme/nvme0/nvme0n1
SUBSYSTEM=block
DEVNAME=/dev/nvme0n1
DEVTYPE=disk
SEQNUM=5202
ID_PART_TABLE_TYPE=gpt
MAJOR=259
MINOR=0

UDEV  [9101.331870] change   /devices/virtual/block/loop3 (block)
ACTION=change
DEVPATH=/devices/virtual/block/loop3
SUBSYSTEM=block
DEVNAME=/dev/loop3
DEVTYPE=disk
SEQNUM=5210
MAJOR=7
MINOR=3

UDEV  [9120.551002] change   /devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0 (block)
ACTION=change
DEVPATH=/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0
SUBSYSTEM=block
DISK_EJECT_REQUEST=1
DEVNAME=/dev/sr0
DEVTYPE=disk
SEQNUM=5230
ID_CDROM=1
MAJOR=11
MINOR=0
)";

}  // namespace rova::test
