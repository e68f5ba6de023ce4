#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "app/ReflowLayout.h"

namespace rova {
namespace {

// The row keeps the sizes of its controls between layouts: a control that changes, or comes and
// goes, is laid out anew.
TEST(ReflowLayout, FollowsAControlThatChangesAfterTheRowWasLaidOut) {
    QWidget row;
    auto* layout = new TReflowLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new QPushButton(QStringLiteral("Eins"));
    auto* second = new QPushButton(QStringLiteral("Zwei"));
    for (QPushButton* button : {first, second}) {
        button->setMinimumWidth(100);
        layout->addWidget(button);
    }
    row.show();
    const int oneLine = layout->heightForWidth(250);
    ASSERT_GT(oneLine, 0);

    second->setMinimumWidth(200);
    EXPECT_GT(layout->heightForWidth(250), oneLine) << "too wide now: a second line";
    second->hide();
    EXPECT_EQ(layout->heightForWidth(250), oneLine) << "gone: one line again";
    second->show();
    layout->setGeometry(QRect(0, 0, 250, 400));
    EXPECT_GT(second->geometry().top(), first->geometry().top());
    EXPECT_EQ(second->width(), 200);
    EXPECT_EQ(second->geometry().right(), 249) << "alone on its line, at the right edge";
}

}  // namespace
}  // namespace rova
