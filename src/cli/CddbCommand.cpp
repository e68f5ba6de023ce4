// rova cddb: asks a CDDB server about the CD in a drive, or reads one entry, as the window's
// FreeDB lookup does.
#include <iostream>

#include "CdDriveList.h"
#include "cddb/CDDBConnect.h"
#include "cddb/CddbReply.h"
#include "cli/CddbOptions.h"
#include "cli/Command.h"
#include "cli/OptionWords.h"

namespace rova::cli {

namespace {

const std::string kUsage = std::string("rova cddb query [--drive N] ") + kCddbOptionsUsage +
                           "\n  rova cddb read CATEGORY DISCID " + kCddbOptionsUsage +
                           "\n  Ask a CDDB server about the CD in drive N (default 0), or read one entry. Prints the "
                           "status code,\n  the reply and, for an entry, album, artist, year and titles. The proxy "
                           "password comes from\n  the environment variable ROVA_PROXY_PASSWORD.";

void PrintLines(const std::string& reply) {
    for (const auto& line : SplitReplyLines(TrimReply(reply))) std::cout << ReplaceControlChars(line) << '\n';
}

// The code and the trimmed reply with plain line ends; the entry's fields when the reply is one.
int PrintReply(const TCDDBConnect& connect, int code, const std::string& reply, bool isEntry) {
    std::cout << code << '\n';
    PrintLines(reply);
    if (isEntry) PrintCddbEntry(std::cout, connect);
    if (code >= 200 && code < 300) return 0;
    return Fail("Der CDDB-Server meldet " + std::to_string(code) + ".");
}

int Query(const std::vector<std::string>& args, TCDDBConnect& connect) {
    int drive = 0;
    if (std::string error = ParseDriveOnly(args, drive, "(siehe rova --help)"); !error.empty()) return Fail(error);
    int code = 0;
    std::string response;
    try {
        connect.Query(cd::DriveLetter(drive), code, response);
    } catch (const ECddbError& e) {
        // The query found the disc, reading its entry failed: show that reply and why.
        std::cout << code << '\n';
        PrintLines(connect.LastReadText());
        return Fail(e.what());
    }
    return PrintReply(connect, code, response, code == 200);
}

int Read(const std::vector<std::string>& args, TCDDBConnect& connect) {
    if (args.size() != 2) return Fail("rova cddb read erwartet KATEGORIE und DISCID");
    std::string response;
    try {
        connect.ReadEntry(args[0] + " " + args[1], response);
    } catch (const ECddbError& e) {
        std::cout << connect.LastCode() << '\n';
        PrintLines(response);
        return Fail(e.what());
    }
    return PrintReply(connect, connect.LastCode(), response, true);
}

int Cddb(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    CddbOptions options;
    if (std::string error = ExtractCddbOptions(args, options); !error.empty()) return Fail(error);
    if (args.empty() || (args[0] != "query" && args[0] != "read"))
        return Fail("rova cddb erwartet query oder read (siehe rova --help)");
    TCDDBConnect connect;
    ApplyCddbOptions(connect, options);
    const std::string action = args[0];
    args.erase(args.begin());
    return action == "query" ? Query(args, connect) : Read(args, connect);
}

const CommandRegistration cddbCommand("cddb", kUsage, Cddb);

}  // namespace

}  // namespace rova::cli
