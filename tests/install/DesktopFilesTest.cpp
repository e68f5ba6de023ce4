// The installed menu entry, metainfo and icons pass the freedesktop and AppStream validators; the
// man page lists exactly the commands and options the programs' help lists; the bash completion
// offers them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "install/InstalledTree.h"

namespace fs = std::filesystem;
using namespace rova::test;

namespace {

using OptionsByCommand = std::map<std::string, std::set<std::string>>;

std::string SourceFile(const std::string& relative) {
    const char* source = std::getenv("ROVA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/" + relative;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The long options ("--name") in a text; --help is every command's and not counted.
std::set<std::string> LongOptions(const std::string& text) {
    std::set<std::string> options;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                     std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        if (end > at + 2 && text.compare(at, end - at, "--help") != 0)
            options.insert(text.substr(at, end - at));
        at = end - 2;
    }
    return options;
}

// Commands and options as the help shows them: each command's block of `rova --help` (from its
// usage line "  rova NAME ..." to the blank line), and `rova NAME --help` where the command has it.
OptionsByCommand OptionsOfHelp(const std::string& rova) {
    const CommandResult overview = RunCommand({rova, "--help"});
    EXPECT_EQ(overview.exitCode, 0) << overview.err;
    OptionsByCommand options;
    std::string command;
    for (const std::string& line : Lines(overview.out)) {
        if (line.rfind("  rova ", 0) == 0 && line.rfind("  rova --", 0) != 0)
            command = line.substr(7, line.find(' ', 7) - 7);
        else if (line.empty())
            command.clear();
        if (command.empty()) continue;
        options[command].merge(LongOptions(line));
    }
    for (auto& [name, set] : options) {
        const CommandResult own = RunCommand({rova, name, "--help"});
        if (own.exitCode == 0) set.merge(LongOptions(own.out));
    }
    return options;
}

// troff writes a hyphen as "\\-".
std::string WithPlainHyphens(const std::string& troff) {
    std::string text;
    for (size_t i = 0; i < troff.size(); ++i) {
        if (troff[i] == '\\' && i + 1 < troff.size() && troff[i + 1] == '-') ++i;
        text += troff[i];
    }
    return text;
}

// Commands and options as the man page documents them: a subsection "rova NAME ..." per command
// (several for one command are merged) and its option items (the tag lines after .TP and .TQ).
OptionsByCommand OptionsOfManPage(const std::string& page) {
    OptionsByCommand options;
    std::string command;
    bool tagLine = false;
    for (const std::string& source : Lines(ReadFileBytes(page))) {
        const std::string line = WithPlainHyphens(source);
        if (line.rfind(".SH", 0) == 0) command.clear();
        if (line.rfind(".SS \"rova ", 0) == 0) {
            command = line.substr(10, line.find_first_of(" \"", 10) - 10);
            options[command];
        } else if (!command.empty() && tagLine) {
            options[command].merge(LongOptions(line));
        }
        tagLine = line == ".TP" || line == ".TQ";
    }
    return options;
}

std::string Difference(const OptionsByCommand& help, const OptionsByCommand& page) {
    std::string report;
    auto missing = [&](const OptionsByCommand& from, const OptionsByCommand& in, const std::string& where) {
        for (const auto& [command, set] : from) {
            if (!in.count(command)) {
                report += "command " + command + " is not in " + where + "\n";
                continue;
            }
            for (const std::string& option : set)
                if (!in.at(command).count(option))
                    report += command + " " + option + " is not in " + where + "\n";
        }
    };
    missing(help, page, "the man page");
    missing(page, help, "the help");
    return report;
}

TEST(ManPage, DocumentsExactlyTheCommandsAndOptionsOfTheHelp) {
    const OptionsByCommand help = OptionsOfHelp(BinaryFolder() + "/rova");
    ASSERT_TRUE(help.count("rip") && help.at("rip").count("--tracks")) << "help not understood";
    const OptionsByCommand page = OptionsOfManPage(SourceFile("data/man/rova.1"));
    EXPECT_EQ(Difference(help, page), "");
}

TEST(ManPage, PagesFormatWithoutWarnings) {
    for (const char* page : {"data/man/rova.1", "data/man/rova-recorder.1"}) {
        const CommandResult groff = RunCommand({"groff", "-man", "-ww", "-z", "-Tutf8", SourceFile(page)});
        EXPECT_EQ(groff.exitCode, 0) << page;
        EXPECT_EQ(groff.err, "") << page;
    }
}

TEST(DesktopFiles, InstalledEntryMetainfoAndIconsPassTheValidators) {
    const InstalledTree tree;
    ASSERT_TRUE(tree.Ok()) << tree.InstallLog();
    const std::string data = tree.Prefix() + "/" ROVA_INSTALL_DATADIR;
    const CommandResult entry =
        RunCommand({"desktop-file-validate", data + "/applications/" ROVA_APP_ID ".desktop"});
    EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out, "");
    const CommandResult appstream = RunCommand({"appstreamcli", "validate-tree", "--no-net", tree.Root()});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out << appstream.err;
    EXPECT_NE(appstream.out.find(ROVA_APP_ID ".metainfo.xml"), std::string::npos) << appstream.out;

    // Each hicolor size folder holds an icon of that size (PNG: width and height at bytes 16 to 23).
    int sizes = 0;
    for (const auto& folder : fs::directory_iterator(data + "/icons/hicolor")) {
        const std::string name = folder.path().filename().string();
        if (name == "scalable") {
            EXPECT_TRUE(fs::exists(folder.path() / "apps" / ROVA_APP_ID ".svg"));
            continue;
        }
        ++sizes;
        const std::string png = ReadFileBytes((folder.path() / "apps" / ROVA_APP_ID ".png").string());
        ASSERT_GE(png.size(), 24u) << name;
        auto big = [&](size_t at) {
            return (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(std::to_string(big(16)) + "x" + std::to_string(big(20)), name);
    }
    EXPECT_GE(sizes, 4);
}

TEST(BashCompletion, OffersCommandsOptionsAndValuesFromTheHelp) {
    // COMP_WORDS as bash sets them while the user presses Tab after the last word.
    const std::string script =
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _rova rova; "
        "printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '";
    struct Case {
        std::vector<std::string> words;
        std::string offered;
    };
    const Case cases[] = {
        {{"rova", "r"}, "record rip "},
        {{"rova", "rip", "--t"}, "--test --titles --tracks "},
        {{"rova", "rip", "--format", ""}, "flac mp3 ogg opus wav "},
        {{"rova", "record", "--kind", ""}, "ds wave "},
        {{"rova", "record", "--format", ""}, "flac mp3 ogg opus wav "},
        {{"rova", "record", "--f"}, "--flac-level --format "},
        {{"rova", "cddb", ""}, "query read "},
        {{"rova", "cddb", "query", "--proxy-"}, "--proxy-user "},
    };
    const std::string path = "PATH=" + BinaryFolder() + ":" + std::getenv("PATH");
    for (const Case& c : cases) {
        std::vector<std::string> argv{
            "env", path, "bash", "-c", script, "bash", SourceFile("data/completion/rova")};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const CommandResult completion = RunCommand(argv);
        EXPECT_EQ(completion.exitCode, 0) << completion.err;
        EXPECT_EQ(completion.out, c.offered) << c.words.back();
    }
}

}  // namespace
