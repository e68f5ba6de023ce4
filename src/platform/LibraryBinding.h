#pragma once
// One outside library bound at run time by file name: its handle and the entry points a
// binding file resolves from it, for every layer that loads libraries. Loading and unloading
// happen on the main thread; the entry points are read-only while the library is loaded.
#include <string>
#include <vector>

#include "platform/DynamicLibrary.h"

namespace rova {

class LibraryBinding {
public:
    explicit LibraryBinding(std::string fileName) : FFileName(std::move(fileName)) {}
    ~LibraryBinding() { Unload(); }
    LibraryBinding(const LibraryBinding&) = delete;
    LibraryBinding& operator=(const LibraryBinding&) = delete;

    const std::string& FileName() const { return FFileName; }
    bool Loaded() const { return FHandle != nullptr; }
    // Opens the library (the executable's folder first) unless it is open; true when it is.
    bool Load();
    void Unload();

    // Resolves `slot` by its exported name; a name the library lacks leaves it unbound, and a
    // required one is remembered for RequireBound.
    template <class Function>
    void Bind(Function& slot, const char* name, bool required = true) {
        slot = reinterpret_cast<Function>(DynamicLibrary::Symbol(FHandle, name));
        if (!slot && required) FMissing.push_back(name);
    }
    // Resolves `names` in the library opened as `handle` into `entries`, in the same order; returns
    // how many names the library lacks (their entries are null). For loaders that keep their own
    // handles (several instances of one library).
    static int BindAll(void* handle, const std::vector<const char*>& names, std::vector<void*>& entries);

    // Raises EACSException naming the first required entry point the library does not export.
    void RequireBound() const;
    bool AllRequiredBound() const { return FMissing.empty(); }
    // The message for a library that could not be loaded.
    std::string NotLoadedMessage() const { return FFileName + " library could not be loaded."; }

private:
    std::string FFileName;
    void* FHandle = nullptr;
    std::vector<std::string> FMissing;
};

}  // namespace rova

namespace rova {

// A library with its table of entry points. `Table` is a struct of function pointers with
// `static void Bind(LibraryBinding&, Table&)` that resolves them by name.
template <class Table>
class BoundLibrary {
public:
    explicit BoundLibrary(std::string fileName) : FBinding(std::move(fileName)) {}

    // Loads and binds unless loaded; true when loaded.
    bool Load() {
        if (!FBinding.Loaded() && FBinding.Load()) Table::Bind(FBinding, FTable);
        return FBinding.Loaded();
    }
    void Unload() {
        FTable = {};
        FBinding.Unload();
    }
    bool Loaded() const { return FBinding.Loaded(); }
    const Table& Functions() const { return FTable; }
    const LibraryBinding& Binding() const { return FBinding; }

private:
    LibraryBinding FBinding;
    Table FTable;
};

}  // namespace rova
