#include "platform/UdevMonitor.h"

#include <libudev.h>

namespace rova {

UdevMonitor::UdevMonitor() {
    FUdev = udev_new();
    if (!FUdev) return;
    // "udev": events after udev's rules ran, so the drive's properties (ID_CDROM …) are filled in.
    udev_monitor* monitor = udev_monitor_new_from_netlink(FUdev, "udev");
    if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor) >= 0) {
        FMonitor = monitor;
        return;
    }
    if (monitor) udev_monitor_unref(monitor);
}

UdevMonitor::~UdevMonitor() {
    if (FMonitor) udev_monitor_unref(FMonitor);
    if (FUdev) udev_unref(FUdev);
}

int UdevMonitor::Descriptor() const {
    return FMonitor ? udev_monitor_get_fd(FMonitor) : -1;
}

std::optional<DeviceEvent> UdevMonitor::Receive() {
    if (!FMonitor) return std::nullopt;
    udev_device* device = udev_monitor_receive_device(FMonitor);
    if (!device) return std::nullopt;
    DeviceEvent event;
    for (udev_list_entry* entry = udev_device_get_properties_list_entry(device); entry;
         entry = udev_list_entry_get_next(entry)) {
        const char* value = udev_list_entry_get_value(entry);
        event.insert(udev_list_entry_get_name(entry), value ? value : "");
    }
    if (const char* action = udev_device_get_action(device)) event.insert("ACTION", action);
    if (const char* subsystem = udev_device_get_subsystem(device)) event.insert("SUBSYSTEM", subsystem);
    udev_device_unref(device);
    return event;
}

}  // namespace rova
