#pragma once
// Block-device events as `udevadm monitor --udev --property` printed them on a machine with a
// SATA DVD drive and a USB port, and the reader that turns such a log into events.
#include <vector>

#include "platform/DeviceEvent.h"

namespace rova::test {

// Each event: a header line "UDEV  [time] action  devpath (subsystem)", then KEY=VALUE lines,
// then a blank line.
std::vector<DeviceEvent> ReadUdevMonitorLog(const char* log);

// An audio CD pushed into /dev/sr0.
extern const char* const kDiscInserted;
// The eject button pressed, then the tray opening with the disc.
extern const char* const kDiscEjected;
// A USB memory stick with one partition plugged in, then pulled out.
extern const char* const kMemoryStick;
// Changes that are no drive or disc coming or going: a partition table re-read, a loop device
// set up, the eject button on an empty drive.
extern const char* const kUnrelated;

}  // namespace rova::test
