#pragma once
// A real HTTP proxy (tinyproxy) on a free loopback port, with its own config and log in a temporary
// folder; ended with the object.
#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TestTools.h"

namespace rova::test {

class TinyProxy {
public:
    // With a user, the proxy asks for basic authentication.
    explicit TinyProxy(const std::string& user = {}, const std::string& password = {});
    int Port() const { return FPort; }
    // Waits up to two seconds for `text` to show up in the proxy's log.
    bool LogShows(const std::string& text) const;

private:
    TempDir FFolder;
    int FPort = 0;
    std::unique_ptr<ChildProcess> FProcess;
};

}  // namespace rova::test
