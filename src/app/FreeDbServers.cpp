#include "app/FreeDbServers.h"

#include <iterator>

namespace rova {

namespace {

struct FreeDbMirror {
    const char* host;
    const char* location;
};

// Row 0 is the service that answers CDDB requests today (freedb.org itself closed in 2020);
// rows 1 to 10 keep the old mirrors' names and places.
constexpr FreeDbMirror FreeDbMirrors[] = {
    {"gnudb.gnudb.org", "(Random freedb Server)"},
    {"at.freedb.org", "(Vienna, Austria)"},
    {"au.freedb.org", "(Sydney, Australia)"},
    {"ca.freedb.org", "(Winnipeg, Manitoba, Canada)"},
    {"ca2.freedb.org", "(Montreal, Quebec, Canada)"},
    {"de.freedb.org", "(Berlin, Germany)"},
    {"es.freedb.org", "(Madrid, Spain)"},
    {"fi.freedb.org", "(Tampere, Finland)"},
    {"ru.freedb.org", "(Saint-Petersburg, Russia)"},
    {"uk.freedb.org", "(London, UK)"},
    {"us.freedb.org", "(San Jose, California, USA)"},
};

}  // namespace

int FreeDbServerCount() {
    return static_cast<int>(std::size(FreeDbMirrors));
}

QString FreeDbServerRowText(int row) {
    if (row < 0 || row >= FreeDbServerCount()) return {};
    return QString::fromLatin1(FreeDbMirrors[row].host) + QLatin1Char(' ') +
           QString::fromLatin1(FreeDbMirrors[row].location) + (row > 0 ? QStringLiteral(" ") : QString());
}

QString FreeDbServerUrl(int row) {
    if (row < 0 || row >= FreeDbServerCount()) return {};
    return QStringLiteral("http://") + QString::fromLatin1(FreeDbMirrors[row].host) +
           QStringLiteral("/~cddb");
}

}  // namespace rova
