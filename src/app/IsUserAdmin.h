#pragma once
// Whether the user administers this machine (root, or a member of sudo, wheel or admin).
#include <string>
#include <vector>

namespace rova {

bool IsUserAdmin();
// The rule itself, for a user id and the names of the user's groups.
bool IsAdminAccount(unsigned userId, const std::vector<std::string>& groupNames);

}  // namespace rova
