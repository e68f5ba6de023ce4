#pragma once
// One running program per user: an flock()ed lock file in $XDG_RUNTIME_DIR (or the temp folder).
// The lock lasts as long as the object (and ends with the process in any case).
#include <string>

namespace rova {

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process holds the lock of the same name. When no lock file can be
    // made at all the program still starts: a missing guard must not lock the user out.
    bool IsFirst() const { return FFirst; }
    // Where the lock file of `name` lies for this user.
    static std::string LockFilePath(const std::string& name);

private:
    int FHandle = -1;
    bool FFirst = true;
};

}  // namespace rova
