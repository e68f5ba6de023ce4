#pragma once
// What the three BASS binding units share, on top of the generic library binding: per instance a
// module handle, a load count, the reload and retry flags and one entry point per exported name;
// the library's path per instance, with private copies in the temporary folder for instances 1
// and 2; binding, unbinding, unloading, and deleting this run's copies at the end. Main thread
// only.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace rova::bass {

// Folder the libraries are loaded from, ending in "/" or empty (then the executable's folder
// and the system search path are tried).
extern std::string BassDir;

class BassLibraryInstances {
public:
    struct Instance {
        void* handle = nullptr;
        int32_t LoadCount = 0;
        bool ReloadPending = true;
        bool RetryAllowed = true;
        std::vector<void*> entries;
    };
    // Makes the unit's exception (EBass, EBassCD, EBassWma) for a message.
    using MakeError = std::function<std::exception_ptr(const std::string& message)>;

    // `fileName` like "libbass.so"; `names` in binding order.
    BassLibraryInstances(std::string fileName, std::vector<const char*> names, int instances,
                         MakeError makeError);
    ~BassLibraryInstances();  // deletes the temporary copies this run made
    BassLibraryInstances(const BassLibraryInstances&) = delete;
    BassLibraryInstances& operator=(const BassLibraryInstances&) = delete;

    // Puts every binding back where the run started: each instance unbound with its retry allowed.
    // Releases no handle and keeps the list of copies to delete. For a host that starts the
    // program's work more than once in one process, like the tests.
    static void RestartAll();

    // Raises for an instance number this library does not keep.
    Instance& At(int instance);
    int Instances() const { return static_cast<int>(FInstances.size()); }

    // Instance 0: BassDir + file name. Instance n: temporary folder + base name + n + extension,
    // copied from BassDir when `makeCopy` and it does not exist yet. `checkedCopy` raises when the
    // source is missing, the copy fails or does not appear; otherwise a failed copy goes unnoticed.
    std::string LibraryPath(int instance, bool makeCopy, bool checkedCopy);

    // Resolves every name for the instance's handle; returns how many are missing.
    int Bind(int instance);
    // Handle 0, every entry null, ReloadPending set, LoadCount 0.
    void Unbind(int instance);
    // Releases one load; the instance is unbound when no load is left in force.
    void Unload(int instance);

    // The outcome of a load that found `handle` (possibly null): binds when needed and counts the
    // load. Returns the number of missing names (0 = bound); the handle stays stored either way.
    int Loaded(int instance, void* handle);
    bool IsLoaded(int instance) { return At(instance).handle && !At(instance).ReloadPending; }

    void* Entry(size_t function, int instance);
    const std::vector<const char*>& Names() const { return FNames; }
    const std::vector<std::string>& TempCopies() const { return FTempCopies; }
    [[noreturn]] void Fail(const std::string& message) const;

private:
    void Restart();
    void CopyLibrary(const std::string& target, bool checkedCopy);
    void DeleteTempCopies();

    const std::string FFileName;
    const std::vector<const char*> FNames;
    std::vector<Instance> FInstances;
    const MakeError FMakeError;
    std::vector<std::string> FTempCopies;
};

// Gives other threads a turn (the Sleep(0) between freeing a library and deleting its copy).
void YieldProcessor();

}  // namespace rova::bass
