#pragma once
// The input lines of a device that records through the sound server: the ports of the server's
// source ("Mikrofon", "Line-In"), or the source itself where it has none, with the source's volume
// as every line's level. Selecting a line switches the source to its port.
#include <memory>
#include <string>
#include <vector>

#include "RecordLines.h"
#include "pulseclient/ServerSource.h"

namespace rova::basslib {

class ServerLines : public RecordLines {
public:
    // The lines of `source` (empty: the server's default source); none when the server has no such
    // source, null when no server answers.
    static std::unique_ptr<RecordLines> Open(const std::string& source);

    int Count() const override { return static_cast<int>(FLines.size()); }
    const char* Name(int line) const override;
    bool SwitchedOn(int line) const override;
    int Level(int line) const override;
    void Switch(int line, bool on) override;
    void SetLevel(int line, int percent) override;

private:
    explicit ServerLines(const std::string& source) : FSource(source) {}

    struct Line {
        std::string name;
        std::string port;  // empty: the source itself
    };
    mutable pulseclient::ServerSource FSource;
    std::vector<Line> FLines;
};

}  // namespace rova::basslib
