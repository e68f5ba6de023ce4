#include "app/TrackListModel.h"

#include <QFont>
#include <QPalette>
#include <algorithm>

#include "app/FileNameChars.h"

namespace rova {

namespace {

// "0:59", "4:07", "10:05".
QString TrackTime(int minutes, int seconds) {
    return QString::asprintf(seconds <= 9 ? "%d:0%d" : "%d:%d", minutes, seconds);
}

QString TrackNumber(int track) {
    return QString::asprintf(track <= 9 ? "0%d" : "%d", track);
}

// "✓ 12" accurate (with the confidence), "✗" differs, "–" not checked against the database; empty
// before the track's rip was checked.
QString VerdictMark(const TrackListModel::Track& track) {
    if (!track.verdict) return {};
    switch (track.verdict->kind) {
        case verify::TrackVerdict::Kind::Accurate:
            return QStringLiteral("\u2713 %1").arg(track.verdict->confidence);
        case verify::TrackVerdict::Kind::Mismatch:
            return QStringLiteral("\u2717");
        default:
            return QStringLiteral("\u2013");
    }
}

// The verdict in words, for a screen reader.
QString SpokenVerdictOf(const TrackListModel::Track& track) {
    return track.verdict ? SpokenVerdict(*track.verdict) : QString();
}

// Each column's heading, what it shows of a track and, where the shown text does not speak well,
// what a screen reader says instead; in the order of TrackListModel::Column.
struct ColumnShape {
    const char* heading;
    QString (*text)(const TrackListModel::Track&);
    QString (*spoken)(const TrackListModel::Track&) = nullptr;
};
constexpr ColumnShape kColumns[TrackListModel::ColumnCount] = {
    {"Titel", [](const TrackListModel::Track& track) { return track.title; }},
    {"Nr.", [](const TrackListModel::Track& track) { return TrackNumber(track.number); }},
    {"Spieldauer",
     [](const TrackListModel::Track& track) { return TrackTime(track.minutes, track.seconds); }},
    {"AccurateRip", VerdictMark, SpokenVerdictOf},
};

// A data track's row reads as one, to the eye and to a screen reader.
QVariant DataTrackData(int role) {
    switch (role) {
        case Qt::FontRole: {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return QStringLiteral("Datenspur: keine Audio-Spur");
        case Qt::ForegroundRole:
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        default:
            return {};
    }
}

}  // namespace

QString SpokenVerdict(const verify::TrackVerdict& verdict) {
    switch (verdict.kind) {
        case verify::TrackVerdict::Kind::Accurate:
            return QStringLiteral("genau, Vertrauen %1").arg(verdict.confidence);
        case verify::TrackVerdict::Kind::Mismatch:
            return QStringLiteral("abweichend");
        case verify::TrackVerdict::Kind::NotInDatabase:
            return QStringLiteral("nicht in der Datenbank");
        default:
            return QStringLiteral("nicht geprüft");
    }
}

void TrackListModel::Clear() {
    beginResetModel();
    FTracks.clear();
    endResetModel();
}

void TrackListModel::AddTrack(const Track& track) {
    beginInsertRows({}, Rows(), Rows());
    FTracks.push_back(track);
    endInsertRows();
}

void TrackListModel::RowChanged(int row, Column column) {
    emit dataChanged(index(row, column), index(row, column));
}

void TrackListModel::SetTitle(int row, const QString& title) {
    FTracks[row].title = title;
    RowChanged(row, TitleColumn);
}

void TrackListModel::SetTicked(int row, bool ticked) {
    FTracks[row].ticked = ticked;
    RowChanged(row, TitleColumn);
}

void TrackListModel::SetMark(int row, TrackMark mark) {
    FTracks[row].mark = mark;
    RowChanged(row, TitleColumn);
}

void TrackListModel::SetVerdict(int row, std::optional<verify::TrackVerdict> verdict) {
    FTracks[row].verdict = verdict;
    RowChanged(row, VerdictColumn);
}

void TrackListModel::TickAllAudio() {
    for (int row = 0; row < Rows(); ++row)
        if (!FTracks[row].dataTrack) SetTicked(row, true);
}

void TrackListModel::UntickAll() {
    for (int row = 0; row < Rows(); ++row) SetTicked(row, false);
}

bool TrackListModel::AnyTicked() const {
    return std::any_of(FTracks.begin(), FTracks.end(), [](const Track& track) { return track.ticked; });
}

bool TrackListModel::AnyAudioTrack() const {
    return std::any_of(FTracks.begin(), FTracks.end(), [](const Track& track) { return !track.dataTrack; });
}

int TrackListModel::FirstUnusableTitle() const {
    for (int row = 0; row < Rows(); ++row)
        if (!TitleCharsValid(FTracks[row].title)) return row;
    return -1;
}

int TrackListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Rows();
}

int TrackListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Track& track = FTracks[index.row()];
    const ColumnShape& column = kColumns[index.column()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return column.text(track);
    if (role == Qt::AccessibleTextRole && column.spoken) return column.spoken(track);
    if (index.column() == TitleColumn && role == Qt::CheckStateRole)
        return track.ticked ? Qt::Checked : Qt::Unchecked;
    if (index.column() == TitleColumn && role == kTrackMarkRole) return static_cast<int>(track.mark);
    if (track.dataTrack) return DataTrackData(role);
    return {};
}

bool TrackListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != TitleColumn) return false;
    switch (role) {
        case Qt::EditRole:
            SetTitle(index.row(), value.toString());
            return true;
        case Qt::CheckStateRole:
            SetTicked(index.row(), value.toInt() == Qt::Checked);
            return true;
        case kTrackMarkRole:
            SetMark(index.row(), static_cast<TrackMark>(value.toInt()));
            return true;
        default:
            return false;
    }
}

Qt::ItemFlags TrackListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == TitleColumn ? flags | Qt::ItemIsUserCheckable | Qt::ItemIsEditable : flags;
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(kColumns[section].heading);
}

}  // namespace rova
