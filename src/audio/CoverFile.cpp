#include "audio/CoverFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rova {

namespace {

bool HoldsBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) != bytes.size() || error) return false;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
}

}  // namespace

std::string SaveCoverBeside(const std::string& folder, const CoverImage& image) {
    const std::filesystem::path path = std::filesystem::path(folder) / image.FileName();
    const std::string name = path.string();
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
        return HoldsBytes(path, image.bytes)
                   ? ""
                   : "Im Zielordner gibt es schon eine andere Datei " + image.FileName() +
                         "; sie bleibt, das Cover ist nur in den Dateien.";
    // "x": only a file that is not there yet, so that none made meanwhile is overwritten.
    std::FILE* file = std::fopen(name.c_str(), "wbx");
    if (!file) return "Das Cover konnte nicht als " + name + " gespeichert werden.";
    const bool written = std::fwrite(image.bytes.data(), 1, image.bytes.size(), file) == image.bytes.size();
    if (std::fclose(file) == 0 && written) return "";
    std::filesystem::remove(path, error);
    return "Das Cover konnte nicht als " + name + " gespeichert werden.";
}

}  // namespace rova
