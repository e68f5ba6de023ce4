#include "ServerLines.h"

#include <algorithm>

namespace rova::basslib {

std::unique_ptr<RecordLines> ServerLines::Open(const std::string& source) {
    std::unique_ptr<ServerLines> lines(new ServerLines(source));
    if (!lines->FSource.Connect()) return nullptr;
    const std::optional<pulseclient::SourceState> state = lines->FSource.Read();
    if (!state) return std::make_unique<NoRecordLines>();
    for (const auto& port : state->ports) lines->FLines.push_back({port.description, port.name});
    if (lines->FLines.empty()) lines->FLines.push_back({state->description, {}});
    return lines;
}

const char* ServerLines::Name(int line) const {
    return line >= 0 && line < Count() ? FLines[static_cast<size_t>(line)].name.c_str() : nullptr;
}

bool ServerLines::SwitchedOn(int line) const {
    const std::string& port = FLines.at(static_cast<size_t>(line)).port;
    if (port.empty()) return true;
    const auto state = FSource.Read();
    return state && state->activePort == port;
}

int ServerLines::Level(int) const {
    const auto state = FSource.Read();
    return state ? std::clamp(state->percent, 0, 100) : 0;
}

void ServerLines::Switch(int line, bool on) {
    // A source always records from one of its ports: a line goes off when another one goes on.
    const std::string& port = FLines.at(static_cast<size_t>(line)).port;
    if (on && !port.empty()) FSource.SelectPort(port);
}

void ServerLines::SetLevel(int, int percent) {
    FSource.SetPercent(percent);
}

}  // namespace rova::basslib
