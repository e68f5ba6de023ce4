#pragma once
// The shared CD drive list: hardware drives libcdio finds, then each disc image named in
// ROVA_CD_IMAGES (colon-separated .cue/.toc/.nrg/.bin files). Drive k has the letter 'A' + k.
// Any thread; the list is read afresh on every call, so media and images may change in between.
#include <string>
#include <vector>

namespace rova::cd {

struct CdDrive {
    std::string device;  // what cdio_open takes: a device node or an image file
    std::string name;    // for people: vendor and model, or the image's path
    bool image = false;
};

// Images that cannot be opened, and those that are (or name a data file that is) no regular
// file, are left out with a warning on stderr.
std::vector<CdDrive> ListCdDrives();

char DriveLetter(int index);
// -1 when the letter names no drive position (not a letter from 'A' on; case ignored).
int DriveIndexOfLetter(char letter);

}  // namespace rova::cd
