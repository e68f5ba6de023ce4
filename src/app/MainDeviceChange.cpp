// Drives and discs coming and going re-read the CD's tracks.
#include "app/Main.h"

namespace rova {

void TForm1::WatchDevices() {
    DeviceWatch =
        Named(new TDeviceWatch([this] { RunGuarded(DeviceWatch, [this] { WMDeviceChange(); }); }, this),
              "DeviceWatch");
}

void TForm1::WMDeviceChange() {
    FillCdTrackGrid();
}

}  // namespace rova
