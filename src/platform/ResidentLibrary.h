#pragma once
// A library of ours that is loaded at its first use and then stays until the process ends: what it
// brings along (Qt Network's threads and plugins, GLib's D-Bus connection) is not made to be
// unloaded while the program runs. Any thread: the first use loads it once.
#include <mutex>
#include <string>

#include "platform/LibraryBinding.h"

namespace rova {

template <class Table>
class ResidentLibrary {
public:
    explicit ResidentLibrary(std::string fileName) : FLibrary(*new BoundLibrary<Table>(std::move(fileName))) {}

    // The entry points, the library loaded first unless it is; null when it is missing or lacks one
    // (then the next call tries again).
    const Table* Functions() {
        const std::lock_guard lock(FLoading);
        if (!FLibrary.Load()) return nullptr;
        if (!FLibrary.Binding().AllRequiredBound()) {
            FLibrary.Unload();
            return nullptr;
        }
        return &FLibrary.Functions();
    }
    bool Loaded() const { return FLibrary.Loaded(); }
    const std::string& FileName() const { return FLibrary.Binding().FileName(); }

private:
    // Never deleted, so never unloaded.
    BoundLibrary<Table>& FLibrary;
    std::mutex FLoading;
};

}  // namespace rova
