#include "cli/OptionWords.h"

namespace rova::cli {

bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& value) {
    const size_t equals = args[i].find('=');
    if (equals != std::string::npos) {
        value = args[i].substr(equals + 1);
        return true;
    }
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

std::string ParseDriveNumber(const std::string& text, int& drive) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(text) > 25)
        return "--drive erwartet eine Laufwerksnummer von 0 bis 25";
    drive = std::stoi(text);
    return "";
}

std::string ParseDriveOnly(const std::vector<std::string>& args, int& drive, const std::string& unknownHint) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        const bool isDrive = args[i] == "--drive" || args[i].rfind("--drive=", 0) == 0;
        // A trailing "--drive" without its number is reported like an unknown word.
        if (!isDrive || !TakeOptionValue(args, i, value))
            return "unbekannte Angabe \"" + args[i] + "\" " + unknownHint;
        if (std::string error = ParseDriveNumber(value, drive); !error.empty()) return error;
    }
    return "";
}

}  // namespace rova::cli
