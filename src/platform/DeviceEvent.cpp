#include "platform/DeviceEvent.h"

namespace rova {

bool IsDriveChange(const DeviceEvent& event) {
    if (event.value("SUBSYSTEM") != "block") return false;
    const QByteArray action = event.value("ACTION");
    if (action == "add" || action == "remove") return true;
    // The kernel reports a disc going in or out as a media change of the drive; the eject
    // button alone only asks for the tray to open.
    return action == "change" && event.value("DISK_MEDIA_CHANGE") == "1";
}

}  // namespace rova
