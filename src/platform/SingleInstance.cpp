#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace rova {

std::string SingleInstance::LockFilePath(const std::string& name) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/" + name + ".lock";
    // The temp folder is shared by all users: the user id keeps the names apart.
    const char* temp = std::getenv("TMPDIR");
    const std::string folder = temp && *temp ? temp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstance::SingleInstance(const std::string& name) {
    // O_NOFOLLOW: a planted symlink in a shared folder must not redirect the open.
    const int handle = open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return;
    // A lock file that another user made in a shared folder must not keep this user out.
    struct stat info {};
    if (fstat(handle, &info) != 0 || info.st_uid != geteuid()) {
        close(handle);
        return;
    }
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        close(handle);
        FFirst = false;
        return;
    }
    FHandle = handle;
}

SingleInstance::~SingleInstance() {
    if (FHandle >= 0) close(FHandle);
}

}  // namespace rova
