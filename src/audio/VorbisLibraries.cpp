#include "audio/VorbisLibraries.h"

#include "audio/OggLibrary.h"
#include "audio/VorbisEncLibrary.h"
#include "audio/VorbisFileLibrary.h"
#include "audio/VorbisLibrary.h"
#include "platform/Exception.h"

namespace rova {

void LoadVorbisLibraries() {
    OggLibrary().Load();
    VorbisLibrary().Load();
    VorbisFileLibrary().Load();
    VorbisEncLibrary().Load();
}

void UnloadVorbisLibraries() {
    VorbisEncLibrary().Unload();
    VorbisFileLibrary().Unload();
    VorbisLibrary().Unload();
    OggLibrary().Unload();
}

void RequireVorbisLibraries() {
    for (const LibraryBinding* library : {&OggLibrary().Binding(), &VorbisLibrary().Binding(),
                                          &VorbisFileLibrary().Binding(), &VorbisEncLibrary().Binding()}) {
        if (!library->Loaded()) throw EACSException(library->NotLoadedMessage());
    }
}

void RequireVorbisEntryPoints() {
    OggLibrary().Binding().RequireBound();
    VorbisLibrary().Binding().RequireBound();
    VorbisEncLibrary().Binding().RequireBound();
}

}  // namespace rova
