#include "app/ExtraSettings.h"

#include "platform/AppFiles.h"

namespace rova {

std::unique_ptr<QSettings> OpenExtraSettings() {
    return std::make_unique<QSettings>(QString::fromStdString(AppFilePath("RovaExtras.ini")),
                                       QSettings::IniFormat);
}

}  // namespace rova
