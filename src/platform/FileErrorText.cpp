/*
 * Maps errno values to German wording and, separately, tells callers whether trying another name
 * in the same folder is pointless. ENOSPC, for example, has its own text and counts for the whole
 * folder, while EISDIR has a text but concerns one name.
 */
#include "platform/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace rova {

std::string GermanFileErrorText(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return "Keine Berechtigung";
        case EROFS:
            return "Das Laufwerk ist schreibgeschützt";
        case ENOSPC:
            return "Auf dem Laufwerk ist kein Platz mehr frei";
        case EDQUOT:
            return "Der zugeteilte Speicherplatz ist aufgebraucht";
        // The text blames the folder, so it suits calls that create a file, where ENOENT means
        // that part of the path is missing.
        case ENOENT:
        case ENOTDIR:
            return "Der Ordner existiert nicht";
        case EISDIR:
            return "Unter diesem Namen gibt es schon einen Ordner";
        case ENAMETOOLONG:
            return "Der Name ist zu lang";
        case EINVAL:
            return "Der Name ist auf diesem Datenträger nicht erlaubt";
        case EMFILE:
        case ENFILE:
            return "Es sind zu viele Dateien geöffnet";
        case EIO:
            return "Ein- /Ausgabefehler";
        case ETXTBSY:
        case EBUSY:
            return "Die Datei wird gerade benutzt";
        default:
            return std::strerror(errorNumber);
    }
}

bool ErrorConcernsWholeFolder(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOSPC:
        case EDQUOT:
        case ENOENT:
        case ENOTDIR:
            return true;
        // Errors not listed count as a matter of the single file, so a caller may still try the
        // next one.
        default:
            return false;
    }
}

}  // namespace rova
