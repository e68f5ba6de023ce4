#include "cddb/CddbFixtures.h"

#include "CdDriveList.h"

namespace rova::test {

CommandResult Rova(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinaryFolder() + "/rova"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

std::string CddbFixture(const std::string& name) {
    return ReadFileBytes(std::string(CDDB_FIXTURE_DIR) + "/" + name);
}

std::string CommandOf(const std::string& target) {
    const auto start = target.find("cmd=");
    if (start == std::string::npos) return {};
    return target.substr(start + 4, target.find('&', start) - start - 4);
}

std::unique_ptr<LocalHttpServer> FixtureGateway(const std::string& queryFixture, const std::string& readFixture) {
    return std::make_unique<LocalHttpServer>([=](const std::string& target) {
        const std::string command = CommandOf(target);
        if (command.rfind("cddb+query+", 0) == 0) return HttpAnswer{200, CddbFixture(queryFixture)};
        if (command.rfind("cddb+read+", 0) == 0) return HttpAnswer{200, CddbFixture(readFixture)};
        return HttpAnswer{200, CddbFixture("query-500.txt")};
    });
}

SmallDisc::SmallDisc()
    : FCue(WriteDiscImage(FFolder.Path(), {DiscTrack::Frames(150), DiscTrack::Frames(225), DiscTrack::Frames(75)})),
      FImages({FCue}) {
    const auto drives = cd::ListCdDrives();
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].device == FCue) FDrive = cd::DriveLetter(static_cast<int>(i));
}

void SetWindowHello(TCDDBConnect& connect) {
    connect.SetUserName("Kelt");
    connect.SetHostName("rova.example.org");
    connect.SetClientName("Rova_Recorder");
    connect.SetClientVersion("2.1");
}

}  // namespace rova::test
