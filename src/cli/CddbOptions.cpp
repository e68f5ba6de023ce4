#include "cli/CddbOptions.h"

#include <charconv>
#include <cstdlib>

#include "cddb/CddbRequest.h"
#include "cli/OptionWords.h"

namespace rova::cli {

namespace {

std::string SetProxy(CddbOptions& options, const std::string& value) {
    const auto colon = value.rfind(':');
    options.proxyHost = value.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = value.substr(colon + 1);
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), options.proxyPort);
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || options.proxyPort < 1 ||
            options.proxyPort > 65535)
            return "--proxy erwartet HOST:PORT mit einem Port von 1 bis 65535";
    }
    return options.proxyHost.empty() ? "--proxy erwartet HOST:PORT" : "";
}

std::string SetHello(CddbOptions& options, const std::string& value) {
    if (!SplitHelloAddress(value, options.helloUser, options.helloHost))
        return "--hello erwartet eine E-Mail-Adresse der Form BENUTZER@HOST";
    return "";
}

std::string SetServer(CddbOptions& options, const std::string& value) {
    if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
        return "--server erwartet eine URL wie http://gnudb.gnudb.org/~cddb";
    options.server = value;
    while (options.server.size() > 1 && options.server.back() == '/') options.server.pop_back();
    return "";
}

// Stores a value of one of the four options; returns an error text, empty when the value is fine.
std::string SetOption(CddbOptions& options, const std::string& name, const std::string& value) {
    if (name == "--server") return SetServer(options, value);
    if (name == "--proxy") return SetProxy(options, value);
    if (name == "--hello") return SetHello(options, value);
    options.proxyUser = value;
    return "";
}

bool IsCddbOption(const std::string& name) {
    return name == "--server" || name == "--proxy" || name == "--proxy-user" || name == "--hello";
}

}  // namespace

const char* const kCddbOptionsUsage = "[--server URL] [--proxy HOST:PORT] [--proxy-user U] [--hello USER@HOST]";

std::string ExtractCddbOptions(std::vector<std::string>& args, CddbOptions& options) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const std::string name = word.substr(0, word.find('='));
        if (!IsCddbOption(name)) {
            rest.push_back(word);
            continue;
        }
        std::string value;
        if (!TakeOptionValue(args, i, value)) return name + " braucht einen Wert";
        if (std::string error = SetOption(options, name, value); !error.empty()) return error;
    }
    args = std::move(rest);
    return "";
}

void ApplyCddbOptions(TCDDBConnect& connect, const CddbOptions& options) {
    connect.SetClientName("Rova_Recorder");
    connect.SetClientVersion("2.1");
    connect.SetUserName(options.helloUser);
    connect.SetHostName(options.helloHost);
    connect.SetServer(options.server);
    connect.SetPort(80);
    connect.SetProxyServer(options.proxyHost);
    connect.SetProxyPort(options.proxyPort);
    connect.SetProxyUsername(options.proxyUser);
    const char* password = std::getenv("ROVA_PROXY_PASSWORD");
    connect.SetProxyPassword(options.proxyHost.empty() || !password ? "" : password);
}

void PrintCddbEntry(std::ostream& out, const TCDDBConnect& connect) {
    out << "album " << connect.GetAlbum() << "\nartist " << connect.GetArtist() << "\nyear " << connect.GetYear()
        << '\n';
    const auto titles = connect.GetTrackTitles();
    for (size_t i = 0; i < titles.size(); ++i) out << "title " << i + 1 << ' ' << titles[i] << '\n';
}

}  // namespace rova::cli
