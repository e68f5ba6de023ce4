#include "app/FreeDbServers.h"

#include <QUrl>
#include <iterator>

#include "platform/Exception.h"

namespace rova {

namespace {

struct FreeDbMirror {
    const char* host;
    const char* location;
    bool answers;
};

// Row 0 is the service that answers CDDB requests today; rows 1 to 10 keep the old mirrors'
// names and places, gone since freedb.org closed in 2020.
constexpr FreeDbMirror FreeDbMirrors[] = {
    {"gnudb.gnudb.org", "(Random freedb Server)", true},
    {"at.freedb.org", "(Vienna, Austria)", false},
    {"au.freedb.org", "(Sydney, Australia)", false},
    {"ca.freedb.org", "(Winnipeg, Manitoba, Canada)", false},
    {"ca2.freedb.org", "(Montreal, Quebec, Canada)", false},
    {"de.freedb.org", "(Berlin, Germany)", false},
    {"es.freedb.org", "(Madrid, Spain)", false},
    {"fi.freedb.org", "(Tampere, Finland)", false},
    {"ru.freedb.org", "(Saint-Petersburg, Russia)", false},
    {"uk.freedb.org", "(London, UK)", false},
    {"us.freedb.org", "(San Jose, California, USA)", false},
};

bool IsRow(int row) { return row >= 0 && row < FreeDbServerCount(); }

}  // namespace

int FreeDbServerCount() {
    return static_cast<int>(std::size(FreeDbMirrors));
}

QString FreeDbServerRowText(int row) {
    if (!IsRow(row)) return {};
    return QString::fromLatin1(FreeDbMirrors[row].host) + QLatin1Char(' ') +
           QString::fromLatin1(FreeDbMirrors[row].location) + (row > 0 ? QStringLiteral(" ") : QString()) +
           (FreeDbMirrors[row].answers ? QString() : QStringLiteral("- abgeschaltet"));
}

QString FreeDbServerUrl(int row) {
    if (!IsRow(row)) return {};
    return QStringLiteral("http://") + QString::fromLatin1(FreeDbMirrors[row].host) +
           QStringLiteral("/~cddb");
}

bool FreeDbServerAnswers(int row) {
    return IsRow(row) && FreeDbMirrors[row].answers;
}

QString TypedFreeDbServerUrl(const QString& typed) {
    QString text = typed.trimmed();
    if (!text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("http://"));
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        throw Exception("\"" + typed.trimmed().toStdString() +
                        "\" ist keine gültige Serverangabe. Beispiel: gnudb.gnudb.org:80/~cddb");
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path.isEmpty() ? QStringLiteral("/~cddb") : path);
    return url.toString();
}

}  // namespace rova
