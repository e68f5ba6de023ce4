#include "audio/OggLibrary.h"

namespace rova {

void OggFunctions::Bind(LibraryBinding& library, OggFunctions& table) {
    library.Bind(table.ogg_stream_init, "ogg_stream_init");
    library.Bind(table.ogg_stream_packetin, "ogg_stream_packetin");
    library.Bind(table.ogg_stream_flush, "ogg_stream_flush");
    library.Bind(table.ogg_stream_pageout, "ogg_stream_pageout");
    library.Bind(table.ogg_page_eos, "ogg_page_eos");
    library.Bind(table.ogg_stream_clear, "ogg_stream_clear");
}

BoundLibrary<OggFunctions>& OggLibrary() {
    // Never destroyed: a sink released late, from an exit handler, still finds its entry points.
    static auto* library = new BoundLibrary<OggFunctions>("libogg.so.0");
    return *library;
}

}  // namespace rova
