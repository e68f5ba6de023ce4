/*
 * Makes a folder refuse new files for the object's lifetime, through its permissions and, for
 * root, an inode flag; a probe file shows whether that works.
 */
#include "support/UnwritableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace rova::test {

UnwritableFolder::UnwritableFolder(const std::string& path) : FPath(path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root is not held back by permission bits.
    if (geteuid() == 0) SetImmutable(true);
}

UnwritableFolder::~UnwritableFolder() {
    // The flag goes first, because permissions of an immutable folder cannot be changed.
    if (geteuid() == 0) SetImmutable(false);
    std::error_code ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
}

bool UnwritableFolder::Refuses() const {
    const std::string probe = FPath + "/probe";
    // Really creating a file tests the effect, whichever means caused it.
    const int handle = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0) return true;
    close(handle);
    unlink(probe.c_str());
    return false;
}

void UnwritableFolder::SetImmutable(bool on) const {
    const int handle = open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    int flags = 0;
    // Reads the flags first so that the folder's other attributes are kept.
    if (ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ioctl(handle, FS_IOC_SETFLAGS, &flags);
    }
    close(handle);
}

}  // namespace rova::test
