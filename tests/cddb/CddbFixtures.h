#pragma once
// What the CDDB tests share: fixture replies, a gateway serving them, a small disc image and
// the rova tool.
#include <memory>
#include <string>
#include <vector>

#include "cddb/CDDBConnect.h"
#include "cddb/LocalHttpServer.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

namespace rova::test {

// The rova tool from the build folder run with `args`.
CommandResult Rova(const std::vector<std::string>& args);

// The bytes of tests/cddb/fixtures/`name`.
std::string CddbFixture(const std::string& name);

// The value of "cmd=" in a request target, still encoded.
std::string CommandOf(const std::string& target);

// A gateway that answers "cddb query" with one fixture and "cddb read" with another.
std::unique_ptr<LocalHttpServer> FixtureGateway(const std::string& queryFixture, const std::string& readFixture);

// Three tracks of 2, 3 and 1 seconds: starts 150, 300, 525, length 6 s, disc id 0d000603.
class SmallDisc {
public:
    SmallDisc();
    char Drive() const { return FDrive; }
    const std::string& CuePath() const { return FCue; }

private:
    TempDir FFolder;
    std::string FCue;
    ScopedCdImages FImages;
    char FDrive = 0;
};

// The hello the tests send, as the window sets it up.
void SetWindowHello(TCDDBConnect& connect);
inline const char* kWindowHello = "&hello=Kelt+rova.example.org+Rova_Recorder+2.1&proto=6";

}  // namespace rova::test
