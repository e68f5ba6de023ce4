// libcdio prints its warnings on stdout, where `rova` writes its results; send them to stderr.
#include <cdio/logging.h>

#include <cstdio>

namespace {

void LogToStderr(cdio_log_level_t level, const char* message) {
    if (level < cdio_loglevel_default) return;
    std::fprintf(stderr, "rova: libcdio: %s\n", message);
}

const bool logHandlerInstalled = (cdio_log_set_handler(LogToStderr), true);

}  // namespace
