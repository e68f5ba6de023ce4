#pragma once
// Reading option words the way every `rova` command does: "--name=value" or "--name value".
#include <string>
#include <vector>

namespace rova::cli {

// The value of the option word args[i]: the text after "=", or else the next word (and then i
// moves past it). False when the word has no "=" and nothing follows it.
bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& value);

// A --drive value: 0 to 25, as drives are lettered A to Z; returns an error text, empty when fine.
std::string ParseDriveNumber(const std::string& text, int& drive);

// The words of a command whose only option is --drive N; `unknownHint` follows the error for
// any other word. Returns an error text, empty when all is well.
std::string ParseDriveOnly(const std::vector<std::string>& args, int& drive, const std::string& unknownHint);

}  // namespace rova::cli
