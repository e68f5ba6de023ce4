#include "app/TrackTitleDelegate.h"

#include <QLineEdit>

#include "app/FileNameChars.h"

namespace rova {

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
