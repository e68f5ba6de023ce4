/*
 * Turns a bare file name into a dlopen handle by trying candidate folders in order; the handle
 * then serves symbol lookup, path query and release, which all accept null and answer with
 * failure. The folders are worked out afresh on each call. The only shared state is the search
 * override, guarded by overrideMutex.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <optional>

namespace rova {

namespace {

struct SearchOverride {
    std::vector<std::string> folders;
    bool systemFallback = true;
};

std::mutex overrideMutex;
std::optional<SearchOverride> searchOverride;

// RTLD_NOW makes a library with unresolved functions fail here rather than at first use;
// RTLD_LOCAL keeps its symbols from libraries loaded later.
void* OpenPath(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

std::string DynamicLibrary::ExecutableFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    // readlink adds no terminating zero, so the length has to be passed.
    std::string exe(path, static_cast<size_t>(length));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::string DynamicLibrary::PrivateLibraryFolder() {
    // lexically_normal folds ".." textually, without looking at the disk.
    const auto folder =
        (std::filesystem::path(ExecutableFolder()) / ROVA_PRIVATE_LIBDIR_FROM_BINDIR).lexically_normal();
    std::error_code error;
    // With the error_code overload a failed lookup gives an empty string instead of an exception.
    return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

std::string DynamicLibrary::LibraryFolder() {
    std::string folder = PrivateLibraryFolder();
    return folder.empty() ? ExecutableFolder() : folder;
}

void* DynamicLibrary::Open(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    if (fileName.find('/') != std::string::npos) return OpenPath(fileName);

    std::vector<std::string> folders{ExecutableFolder()};
    if (std::string privateFolder = PrivateLibraryFolder(); !privateFolder.empty())
        folders.push_back(std::move(privateFolder));
    bool systemFallback = true;
    {
        // The override is copied under the lock and the loading happens after its release, so a
        // slow dlopen does not hold up other threads here.
        std::lock_guard lock(overrideMutex);
        if (searchOverride) {
            folders = searchOverride->folders;
            systemFallback = searchOverride->systemFallback;
        }
    }
    for (const auto& folder : folders) {
        const std::string candidate = folder + "/" + fileName;
        if (access(candidate.c_str(), F_OK) == 0) {
            // A file that exists but does not load does not end the search; the next folder gets
            // its turn.
            if (void* handle = OpenPath(candidate)) return handle;
        }
    }
    return systemFallback ? OpenPath(fileName) : nullptr;
}

void* DynamicLibrary::Symbol(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }

bool DynamicLibrary::Close(void* handle) { return handle && dlclose(handle) == 0; }

std::string DynamicLibrary::FileName(void* handle) {
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

void DynamicLibrary::SetSearchOverride(const std::vector<std::string>& folders, bool systemFallback) {
    std::lock_guard lock(overrideMutex);
    searchOverride = SearchOverride{folders, systemFallback};
}

void DynamicLibrary::ClearSearchOverride() {
    std::lock_guard lock(overrideMutex);
    searchOverride.reset();
}

}  // namespace rova
