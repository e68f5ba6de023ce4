#pragma once
// An encoder's library opened by the first file of its format rather than linked: a program that
// writes none (a rip to another format, the help text) does not map it and what it brings along.
// Any thread; once loaded it stays until the process ends.
#include <string>

#include "platform/Exception.h"
#include "platform/ResidentLibrary.h"

namespace rova {

// Why `library` cannot serve, to follow a colon.
template <class Table>
std::string MissingLibraryReason(const ResidentLibrary<Table>& library) {
    return "die Bibliothek " + library.FileName() + " fehlt oder lässt sich nicht laden.";
}

// The entry points of `library`; raises EACSException, naming the format and the file, when the
// library is missing or lacks one of them (the next file tries again).
template <class Table>
const Table& LoadedEncoderLibrary(ResidentLibrary<Table>& library, const char* format) {
    if (const Table* functions = library.Functions()) return *functions;
    throw EACSException(std::string(format) +
                        "-Dateien lassen sich nicht schreiben: " + MissingLibraryReason(library));
}

}  // namespace rova
