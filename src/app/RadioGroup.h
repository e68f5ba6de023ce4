#pragma once
// A titled group of radio buttons with one item index. Setting the index by code fires Clicked
// like a user's choice, when the index changes.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace rova {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const { return FButtons->checkedId(); }
    // -1 clears the choice; other values outside the items are ignored.
    void SetItemIndex(int index);
    QStringList Items() const;
    QRadioButton* Button(int index) const;

signals:
    void Clicked();

private:
    QButtonGroup* FButtons;
};

}  // namespace rova
