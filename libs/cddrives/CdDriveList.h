#pragma once
// The shared CD drive list: hardware drives libcdio finds, then each disc image named in
// ROVA_CD_IMAGES (colon-separated .cue/.toc/.nrg/.bin files). Drive k has the letter 'A' + k.
// Any thread. The list is built once and kept: scanning the drives stats many device nodes and
// opening an image parses its cue sheet, too slow for a query made several times per track. It
// is built again when ROVA_CD_IMAGES changes, an image file or a data file its sheet names
// changes, a device node comes or goes, or after RefreshCdDrives().
#include <cstdint>
#include <string>
#include <vector>

namespace rova::cd {

struct CdDrive {
    std::string device;  // what cdio_open takes: a device node or an image file
    std::string name;    // for people: vendor and model, or the image's path
    bool image = false;
};

// Images that cannot be opened, and those that are (or name a data file that is) no regular
// file, are left out with a warning on stderr (once per build of the list).
std::vector<CdDrive> ListCdDrives();
// The data files a cue sheet or toc file names (FILE, AUDIOFILE, DATAFILE), resolved against its
// folder; none for other images (.bin, .nrg) and for a sheet that is no regular file or cannot be read.
std::vector<std::string> ImageDataFiles(const std::string& image);
// Drops the kept list (of this library copy), e.g. after the system reported a device change.
void RefreshCdDrives();

char DriveLetter(int index);
// -1 when the letter names no drive position (not a letter from 'A' on; case ignored).
int DriveIndexOfLetter(char letter);

// Which file a path names and in what state: equal identities mean the same unchanged file.
struct FileIdentity {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    bool exists = false;
    bool regularFile = false;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOfFile(const std::string& path);

}  // namespace rova::cd
