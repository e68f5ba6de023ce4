#pragma once
// The CD page's FreeDB lookup apart from its controls: the drive it asks about, the query, the
// matches when the server knows several entries, and reading the one the user chose. The window
// shows what it is told through the view. Main thread only.
#include <QString>
#include <QStringList>
#include <functional>

#include "cddb/CDDBConnect.h"

namespace rova {

class TFreeDbLookup {
public:
    // Where an entry came from: the query's one match, or the match the user chose of several.
    enum class Entry { OfQuery, OfChosenMatch };
    struct View {
        // Before every request: points the connection at the chosen server and proxy (may raise).
        std::function<void()> prepare;
        // The connection holds the entry of the disc: the fields and rows show it.
        std::function<void(Entry entry)> showEntry;
        // The server knows several entries, one line each; exact: all of them for this disc id.
        std::function<void(const QStringList& matches, bool exact)> showMatches;
        // The server's answer when it has no entry.
        std::function<void(const QString& answer)> showServerAnswer;
        // The request failed.
        std::function<void(const QString& failure)> showFailure;
    };

    TFreeDbLookup(TCDDBConnect& connection, View view);

    // The letter of the selected drive; the CD routines write it when they load the drive.
    char DriveLetter = 'C';
    // Asks about the disc in DriveLetter. The request keeps the window working: a second query
    // meanwhile does nothing.
    void Query();
    bool Running() const { return FRunning; }
    // Reads the entry named by `match` (a line of the matches shown).
    void ReadMatch(const QString& match);

private:
    TCDDBConnect& FConnection;
    View FView;
    bool FRunning = false;
};

}  // namespace rova
