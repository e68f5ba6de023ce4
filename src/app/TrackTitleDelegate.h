#pragma once
// Track titles edited in place in the CD track list: only the title column opens an editor, and a
// title that cannot name a file is refused with the title check's message (the old title stays).
// Main thread only.
#include <QStyledItemDelegate>

namespace rova {

class TrackTitleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

}  // namespace rova
