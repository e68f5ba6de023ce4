#pragma once
// What a CD rip tells its user, in German; the same words in the window and in `rova rip`.
#include <exception>
#include <string>

namespace rova {

// The text for a track whose sink failed: for a file that could not be created the file, its
// folder and the reason ("Die Datei „01 Titel.mp3“ kann im Ordner „/musik“ nicht angelegt werden:
// Keine Berechtigung."), otherwise the failure's own text.
std::string RipFailureText(const std::exception& failure);

// True when the failure means no file of the rip can be created in its folder: the rip ends there.
bool RipFailureEndsRip(const std::exception& failure);

}  // namespace rova
