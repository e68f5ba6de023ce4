#include "CdDriveList.h"

#include <cdio/cdio.h>

#include <cstdio>
#include <cstdlib>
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

bool ImageOpens(const std::string& path) {
    CdIo_t* cdio = cdio_open(path.c_str(), DRIVER_UNKNOWN);
    if (!cdio) return false;
    cdio_destroy(cdio);
    return true;
}

void AddImages(std::vector<CdDrive>& drives) {
    const char* list = std::getenv("ROVA_CD_IMAGES");
    if (!list) return;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string path(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (path.empty()) continue;
        if (ImageOpens(path))
            drives.push_back({path, path, true});
        else
            std::fprintf(stderr, "rova: CD-Abbild %s lässt sich nicht öffnen und wird ausgelassen.\n",
                         path.c_str());
    }
}

}  // namespace

std::vector<CdDrive> ListCdDrives() {
    std::vector<CdDrive> drives;
    AddHardwareDrives(drives);
    AddImages(drives);
    return drives;
}

char DriveLetter(int index) {
    return static_cast<char>('A' + index);
}

int DriveIndexOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace rova::cd
