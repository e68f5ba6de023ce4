#pragma once
// Settings of the features the classic settings file has no place for (new formats, verified rips,
// metadata sources, the window's size). They live in "RovaExtras.ini" beside RecConfig.xml, which
// stays exactly as older copies of the program write and read it. Keys are grouped by feature
// ("Flac/Level", "AccurateRip/Verify", …). Each call opens the file anew; what is set is written when
// the returned object goes.
#include <QSettings>
#include <memory>

namespace rova {

std::unique_ptr<QSettings> OpenExtraSettings();

}  // namespace rova
