#pragma once
// A titled, checkable group whose content can be rolled up under its title. Unchecking the title
// rolls it up as well; its children go in Content().
#include <QGroupBox>

namespace rova {

class TRollUpGroupBox : public QGroupBox {
public:
    explicit TRollUpGroupBox(const QString& caption, QWidget* parent = nullptr);

    QWidget* Content() const { return FContent; }
    bool RolledUp() const { return FRolledUp; }
    void RollUp() { SetRolledUp(true); }
    void RollOut() { SetRolledUp(false); }

private:
    void SetRolledUp(bool rolledUp);

    QWidget* FContent;
    bool FRolledUp = false;
};

}  // namespace rova
