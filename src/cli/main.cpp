// rova: Rova Recorder's components on the command line.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "cli/Command.h"

namespace rova::cli {

namespace {

struct Entry {
    std::string usage;
    CommandFunction run;
};

std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

std::vector<std::pair<int, DeviceLister>>& Listers() {
    static std::vector<std::pair<int, DeviceLister>> listers;
    return listers;
}

int ListDevices(const std::vector<std::string>&) {
    auto listers = Listers();
    std::stable_sort(listers.begin(), listers.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& lister : listers) lister.second();
    return 0;
}

const CommandRegistration devicesCommand("devices", "rova devices\n  List capture devices and CD drives.",
                                         ListDevices);

void PrintHelp() {
    std::cout << "Rova Recorder 2.1 on the command line.\n\nUsage:\n";
    for (const auto& [name, entry] : Commands()) std::cout << "  " << entry.usage << "\n\n";
    std::cout << "  rova --help\n  This text.\n";
}

}  // namespace

CommandRegistration::CommandRegistration(const std::string& name, const std::string& usage, CommandFunction run) {
    Commands()[name] = Entry{usage, std::move(run)};
}

DeviceListerRegistration::DeviceListerRegistration(int order, DeviceLister lister) {
    Listers().emplace_back(order, std::move(lister));
}

int Fail(const std::string& message) {
    std::cerr << "rova: " << message << std::endl;
    return 1;
}

}  // namespace rova::cli

int main(int argc, char** argv) {
    using namespace rova::cli;
    QCoreApplication app(argc, argv);
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        PrintHelp();
        return words.empty() ? 2 : 0;
    }
    auto found = Commands().find(words[0]);
    if (found == Commands().end()) return Fail("unknown command \"" + words[0] + "\" (see rova --help)");
    // "rova COMMAND ... --help" shows that command's usage and succeeds, as GNU tools do.
    if (std::any_of(words.begin() + 1, words.end(),
                    [](const std::string& w) { return w == "--help" || w == "-h"; })) {
        std::cout << found->second.usage << '\n';
        return 0;
    }
    try {
        return found->second.run(std::vector<std::string>(words.begin() + 1, words.end()));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
