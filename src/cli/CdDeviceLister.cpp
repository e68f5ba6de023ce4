// `rova devices`: one line per CD drive of the shared drive list (hardware, then disc images).
#include <iostream>

#include "CdDriveList.h"
#include "cli/Command.h"

namespace rova::cli {

namespace {

void ListCdDrives() {
    const auto drives = cd::ListCdDrives();
    for (size_t i = 0; i < drives.size(); ++i) std::cout << "cd\t" << i << '\t' << drives[i].name << '\n';
}

const DeviceListerRegistration cdLister(30, ListCdDrives);

}  // namespace

}  // namespace rova::cli
