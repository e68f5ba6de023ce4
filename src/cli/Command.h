#pragma once
// Commands of the `rova` tool. A command file defines a static CommandRegistration; the device
// listers of `rova devices` register the same way.
#include <functional>
#include <string>
#include <vector>

namespace rova::cli {

// Returns the exit status. args are the words after the command name.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct CommandRegistration {
    CommandRegistration(const std::string& name, const std::string& usage, CommandFunction run);
};

// Prints lines "kind<TAB>N<TAB>name" for one kind of device. `order` sorts the kinds.
using DeviceLister = std::function<void()>;
struct DeviceListerRegistration {
    DeviceListerRegistration(int order, DeviceLister lister);
};

// Prints "rova: message" on stderr and returns 1 (for `return Fail("...")`).
int Fail(const std::string& message);

}  // namespace rova::cli
