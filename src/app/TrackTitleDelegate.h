#pragma once
// The CD track list's cells: the title's mark painted as its icon, and titles edited in place: only
// the title column opens an editor, and a title that cannot name a file is refused with the title
// check's message (the old title stays). Main thread only.
#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

namespace rova {

class TrackTitleDelegate : public QStyledItemDelegate {
public:
    // `markIcons` indexed by TrackMark.
    TrackTitleDelegate(QList<QIcon> markIcons, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QList<QIcon> FMarkIcons;
};

}  // namespace rova
