#include "app/IsUserAdmin.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>

namespace rova {

bool IsAdminAccount(unsigned userId, const std::vector<std::string>& groupNames) {
    if (userId == 0) return true;
    return std::any_of(groupNames.begin(), groupNames.end(),
                       [](const std::string& name) { return name == "sudo" || name == "wheel" || name == "admin"; });
}

bool IsUserAdmin() {
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> ids(count > 0 ? count : 0);
    if (count > 0 && getgroups(count, ids.data()) < 0) ids.clear();
    ids.push_back(getegid());
    std::vector<std::string> names;
    for (const gid_t id : ids) {
        if (const group* entry = getgrgid(id)) names.emplace_back(entry->gr_name);
    }
    return IsAdminAccount(geteuid(), names);
}

}  // namespace rova
