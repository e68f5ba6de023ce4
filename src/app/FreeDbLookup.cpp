#include "app/FreeDbLookup.h"

#include <QRegularExpression>
#include <string>

#include "app/ScopedFlag.h"

namespace rova {

namespace {

// The lines after the answer's status line.
QStringList MatchLines(const std::string& answer) {
    QStringList lines =
        QString::fromStdString(answer).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    lines.removeFirst();
    return lines;
}

}  // namespace

TFreeDbLookup::TFreeDbLookup(TCDDBConnect& connection, View view)
    : FConnection(connection), FView(std::move(view)) {}

void TFreeDbLookup::Query() {
    if (FRunning) return;
    const ScopedFlag running(FRunning);
    FView.prepare();
    int code = 0;
    std::string answer;
    try {
        FConnection.Query(DriveLetter, code, answer);
    } catch (const std::exception& error) {
        FView.showFailure(QString::fromUtf8(error.what()));
        return;
    }
    if (code == 200)
        FView.showEntry(Entry::OfQuery);
    else if (code == 210 || code == 211)
        FView.showMatches(MatchLines(answer), code == 210);
    else
        FView.showServerAnswer(QString::fromStdString(answer));
}

void TFreeDbLookup::ReadMatch(const QString& match) {
    FView.prepare();
    std::string answer;
    FConnection.ReadEntry(match.toStdString(), answer);
    FView.showEntry(Entry::OfChosenMatch);
}

}  // namespace rova
