// Drives and discs coming and going re-read the CD's tracks.
#include "app/Main.h"

namespace rova {

void TForm1::WatchDevices() {
    DeviceWatch =
        Named(new TDeviceWatch([this] { RunGuarded(DeviceWatch, [this] { WMDeviceChange(); }); }, this),
              "DeviceWatch");
}

void TForm1::WMDeviceChange() {
    // A rip reads the drive and works down the rows and their titles: reading the tracks afresh
    // would end it. What came or went meanwhile is looked at when the rip is over.
    if (Ripper->PutOffDeviceChange()) return;
    // The drive list and the discs' contents are kept between queries; this is when they change.
    TCDIn::RefreshDrives();
    // A page not built yet lists the drives and tracks when it is first shown.
    if (CdPageValues.Made()) FillCdTrackGrid();
}

}  // namespace rova
