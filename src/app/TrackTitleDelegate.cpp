#include "app/TrackTitleDelegate.h"

#include <QLineEdit>

#include "app/FileNameChars.h"
#include "bass/TrackMarkIcons.h"

namespace rova {

TrackTitleDelegate::TrackTitleDelegate(QList<QIcon> markIcons, QObject* parent)
    : QStyledItemDelegate(parent), FMarkIcons(std::move(markIcons)) {}

void TrackTitleDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Every title keeps the icon's room, so titles stay aligned whatever their marks.
    const QVariant mark = index.data(kTrackMarkRole);
    if (!mark.isValid()) return;
    option->icon = FMarkIcons.value(mark.toInt());
    option->features |= QStyleOptionViewItem::HasDecoration;
}

QWidget* TrackTitleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    if (index.column() != 0) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setAccessibleName(QStringLiteral("Titel bearbeiten"));
    return editor;
}

void TrackTitleDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && !TitleCharsValid(edit->text())) return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace rova
