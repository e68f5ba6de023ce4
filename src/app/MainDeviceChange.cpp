// Drives and discs coming and going re-read the CD's tracks.
#include "app/Main.h"

namespace rova {

void TForm1::WatchDevices() {
    DeviceWatch =
        Named(new TDeviceWatch([this] { RunGuarded(DeviceWatch, [this] { WMDeviceChange(); }); }, this),
              "DeviceWatch");
}

void TForm1::WMDeviceChange() {
    // The drive list and the discs' contents are kept between queries; this is when they change.
    TCDIn::RefreshDrives();
    FillCdTrackGrid();
}

}  // namespace rova
