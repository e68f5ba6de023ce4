#pragma once
// The CD page's track list: per row the track's number, title, playing time, whether it is ticked
// for the rip, its mark (ripped, stopped, bad title, playing) and what AccurateRip said of its rip.
// The grid is its view and paints the mark as an icon. Main thread only.
#include <QAbstractTableModel>
#include <QString>
#include <QVector>
#include <optional>

#include "bass/TrackMarkIcons.h"
#include "verify/TrackVerdict.h"

namespace rova {

// A track's verdict in words, as a screen reader says it: "genau, Vertrauen 12", "abweichend",
// "nicht in der Datenbank", "nicht geprüft".
QString SpokenVerdict(const verify::TrackVerdict& verdict);

class TrackListModel : public QAbstractTableModel {
public:
    // The grid's columns, left to right. A new column is named here and shaped (heading, text) in
    // the column table beside data().
    enum Column { TitleColumn, NumberColumn, TimeColumn, VerdictColumn, ColumnCount };

    struct Track {
        int number = 0;  // from 1
        QString title;
        int minutes = 0;
        int seconds = 0;
        bool dataTrack = false;  // never ticked by "Alle markieren"; read differently by the eye
        bool ticked = false;
        TrackMark mark = tmNone;
        std::optional<verify::TrackVerdict> verdict = std::nullopt;  // none until its rip has been checked
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Rows are only added at the end or all dropped.
    void Clear();
    void AddTrack(const Track& track);

    int Rows() const { return static_cast<int>(FTracks.size()); }
    const Track& At(int row) const { return FTracks[row]; }
    void SetTitle(int row, const QString& title);
    void SetTicked(int row, bool ticked);
    void SetMark(int row, TrackMark mark);
    void SetVerdict(int row, std::optional<verify::TrackVerdict> verdict);
    // Ticks every audio row ("Alle markieren"): data tracks are ticked one by one.
    void TickAllAudio();
    void UntickAll();
    bool AnyTicked() const;
    bool AnyAudioTrack() const;
    // The first row whose title cannot name a file (the title check tells the user why); -1 when
    // every title can.
    int FirstUnusableTitle() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void RowChanged(int row, Column column);
    QVector<Track> FTracks;
};

}  // namespace rova
