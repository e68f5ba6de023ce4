#pragma once
// The folders a first start offers: the desktop's music folder for rips (XDG user dirs, e.g.
// ~/Musik), its subfolder "Aufnahmen" for recordings. Each with its trailing "/".
#include <QString>

namespace rova {

QString DefaultRipFolder();
QString DefaultRecordFolder();

// Creates `folder` when it is one of the default folders and does not exist yet; any other
// folder is left to the checks before a run.
void CreateDefaultFolder(const QString& folder);

}  // namespace rova
