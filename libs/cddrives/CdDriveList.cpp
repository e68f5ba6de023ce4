#include "CdDriveList.h"

#include <cdio/cdio.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

namespace rova::cd {

namespace {

std::string Trimmed(const char* text) {
    std::string_view view(text);
    while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    return std::string(view);
}

std::string HardwareName(const char* device) {
    std::string name;
    if (CdIo_t* cdio = cdio_open(device, DRIVER_DEVICE)) {
        cdio_hwinfo_t info{};
        if (cdio_get_hwinfo(cdio, &info)) {
            name = Trimmed(info.psz_vendor);
            const std::string model = Trimmed(info.psz_model);
            if (!model.empty()) name += (name.empty() ? "" : " ") + model;
        }
        cdio_destroy(cdio);
    }
    return name.empty() ? std::string(device) : name + " (" + device + ")";
}

void AddHardwareDrives(std::vector<CdDrive>& drives) {
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices) return;
    for (char** device = devices; *device; ++device)
        drives.push_back({*device, HardwareName(*device), false});
    cdio_free_device_list(devices);
}

// There, but no regular file. A missing file is left to libcdio, which reports it.
bool IsIrregular(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The data files a cue sheet or cdrdao toc file names (FILE, AUDIOFILE, DATAFILE "name" ...),
// relative to its folder.
std::vector<std::string> DataFilesOf(const std::string& sheet) {
    std::vector<std::string> files;
    std::ifstream in(sheet);
    std::string line;
    for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos) continue;
        std::string keyword;
        while (at < line.size() && std::isalpha(static_cast<unsigned char>(line[at])))
            keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(line[at++])));
        if (keyword != "FILE" && keyword != "AUDIOFILE" && keyword != "DATAFILE") continue;
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) continue;
        std::string name;
        if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos) continue;
            name = line.substr(at + 1, end - at - 1);
        } else {
            name = line.substr(at, line.find_first_of(" \t\r", at) - at);
        }
        if (name.empty()) continue;
        const std::filesystem::path path(name);
        files.push_back(path.is_absolute() ? name
                                           : (std::filesystem::path(sheet).parent_path() / path).string());
    }
    return files;
}

// An image, or a data file it names, that is no regular file (a FIFO, a device, a folder) would
// make opening it block or read for ever. Returns that path; empty when there is none.
std::string IrregularPartOf(const std::string& image) {
    if (IsIrregular(image)) return image;
    for (const auto& file : ImageDataFiles(image))
        if (IsIrregular(file)) return file;
    return {};
}

bool ImageOpens(const std::string& path) {
    CdIo_t* cdio = cdio_open(path.c_str(), DRIVER_UNKNOWN);
    if (!cdio) return false;
    cdio_destroy(cdio);
    return true;
}

std::vector<std::string> ImagePaths(const std::string& list) {
    std::vector<std::string> paths;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string path(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

void AddImages(std::vector<CdDrive>& drives, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (const std::string irregular = IrregularPartOf(path); !irregular.empty())
            std::fprintf(stderr, "rova: CD-Abbild %s wird ausgelassen: %s ist keine gewöhnliche Datei.\n",
                         path.c_str(), irregular.c_str());
        else if (ImageOpens(path))
            drives.push_back({path, path, true});
        else
            std::fprintf(stderr, "rova: CD-Abbild %s lässt sich nicht öffnen und wird ausgelassen.\n",
                         path.c_str());
    }
}

// What the list was built from; a list built from an equal source is still right. Device nodes
// of drives appear and vanish in /dev, which changes the folder's identity. An image opens only
// with the data files its sheet names, so they count too.
struct ListSource {
    FileIdentity deviceFolder;
    std::string imageList;
    std::vector<FileIdentity> images;
    std::vector<FileIdentity> dataFiles;
    bool operator==(const ListSource&) const = default;
};

std::vector<FileIdentity> IdentitiesOf(const std::vector<std::string>& paths) {
    std::vector<FileIdentity> identities;
    for (const std::string& path : paths) identities.push_back(IdentityOfFile(path));
    return identities;
}

// `dataFiles`: those the images' sheets named when the list was built (a sheet that names others
// now has changed itself).
ListSource CurrentSource(const std::vector<std::string>& dataFiles) {
    ListSource source;
    source.deviceFolder = IdentityOfFile("/dev");
    const char* list = std::getenv("ROVA_CD_IMAGES");
    source.imageList = list ? list : "";
    source.images = IdentitiesOf(ImagePaths(source.imageList));
    source.dataFiles = IdentitiesOf(dataFiles);
    return source;
}

struct KeptList {
    std::mutex lock;
    bool built = false;
    ListSource source;
    std::vector<std::string> dataFiles;
    std::vector<CdDrive> drives;
};

KeptList& Kept() {
    static KeptList kept;
    return kept;
}

}  // namespace

std::vector<std::string> ImageDataFiles(const std::string& image) {
    std::string extension = std::filesystem::path(image).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".cue" && extension != ".toc") return {};  // .bin and .nrg name no other file
    // Reading a FIFO would wait for a writer.
    if (!IdentityOfFile(image).regularFile) return {};
    return DataFilesOf(image);
}

std::vector<CdDrive> ListCdDrives() {
    KeptList& kept = Kept();
    std::lock_guard guard(kept.lock);
    ListSource source = CurrentSource(kept.dataFiles);
    if (!kept.built || !(kept.source == source)) {
        const std::vector<std::string> images = ImagePaths(source.imageList);
        kept.dataFiles.clear();
        for (const std::string& image : images)
            for (std::string& file : ImageDataFiles(image)) kept.dataFiles.push_back(std::move(file));
        source.dataFiles = IdentitiesOf(kept.dataFiles);
        kept.drives.clear();
        AddHardwareDrives(kept.drives);
        AddImages(kept.drives, images);
        kept.source = std::move(source);
        kept.built = true;
    }
    return kept.drives;
}

void RefreshCdDrives() {
    KeptList& kept = Kept();
    std::lock_guard guard(kept.lock);
    kept.built = false;
}

FileIdentity IdentityOfFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size),
            info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
            true,
            S_ISREG(info.st_mode)};
}

char DriveLetter(int index) {
    return static_cast<char>('A' + index);
}

int DriveIndexOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace rova::cd
