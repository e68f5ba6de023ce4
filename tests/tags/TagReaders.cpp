#include "TagReaders.h"

#include <sstream>
#include <stdexcept>

#include "support/TestTools.h"

namespace rova::test {

namespace {

std::string Run(const std::vector<std::string>& argv) {
    const CommandResult result = RunCommand(argv);
    if (result.exitCode != 0) throw std::runtime_error(argv[0] + " failed:\n" + result.err + result.out);
    return result.out;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "NAME=value" lines, each after `prefix` (which is cut off); a name seen twice fails the reading.
TagMap Fields(const std::string& text, const std::string& prefix) {
    TagMap fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        line.erase(0, prefix.size());
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (!fields.emplace(Upper(line.substr(0, equals)), line.substr(equals + 1)).second)
            throw std::runtime_error("field twice: " + line.substr(0, equals) + "\n" + text);
    }
    return fields;
}

}  // namespace

TagMap ToolTags(const std::string& file) {
    if (EndsWith(file, ".flac")) return Fields(Run({"metaflac", "--export-tags-to=-", file}), "");
    if (EndsWith(file, ".ogg")) return Fields(Run({"vorbiscomment", "-l", file}), "");
    if (EndsWith(file, ".opus")) return Fields(Run({"opusinfo", file}), "\t");
    return Fields(Run({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", file}),
                  "TAG:");
}

TagMap MutagenTags(const std::string& file) {
    static const char* const script =
        "import sys, mutagen\n"
        "f = mutagen.File(sys.argv[1])\n"
        "for key in f.tags.keys():\n"
        "    value = f.tags[key]\n"
        "    text = value.text[0] if hasattr(value, 'text') else value[0]\n"
        "    print(key.replace('TXXX:', '') + '=' + str(text))\n";
    return Fields(Run({"/usr/bin/python3", "-c", script, file}), "");
}

std::string DecodedPcm(const std::string& file) {
    return Run({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "s16le", "-"});
}

}  // namespace rova::test
