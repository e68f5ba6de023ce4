#pragma once
// Block-device events from udev (libudev is bound here alone). Main thread: the owner watches
// Descriptor() and calls Receive() when it is readable.
#include <optional>

#include "platform/DeviceEvent.h"

struct udev;
struct udev_monitor;

namespace rova {

class UdevMonitor {
public:
    // Never throws: without udev (no netlink socket allowed, say) Valid() is false.
    UdevMonitor();
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    bool Valid() const { return FMonitor != nullptr; }
    int Descriptor() const;
    // The next pending event; nothing when none is waiting (the socket does not block).
    std::optional<DeviceEvent> Receive();

private:
    udev* FUdev = nullptr;
    udev_monitor* FMonitor = nullptr;
};

}  // namespace rova
