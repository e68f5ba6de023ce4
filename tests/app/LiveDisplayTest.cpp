// The parts of the recording display that are drawn at every tick, drawn the cheap way: they must
// look exactly as drawn the ordinary way.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "app/LiveLabel.h"
#include "app/TimePanel.h"

namespace rova {
namespace {

QImage Picture(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(LiveLabel, DrawsWhatAnOrdinaryLabelDraws) {
    QFont clock(QStringLiteral("Arial"));
    clock.setPixelSize(16);
    clock.setBold(true);
    QFont underlined;
    underlined.setUnderline(true);
    const struct {
        QString text;
        Qt::Alignment alignment;
        QFont font;
    } cases[] = {
        {QStringLiteral("00:01:23.4"), Qt::AlignCenter, clock},
        {QStringLiteral("Dateigröße in Bytes: 1.234.567.890"), Qt::AlignLeft | Qt::AlignVCenter, QFont()},
        {QStringLiteral("Rest 00:00:09"), Qt::AlignRight | Qt::AlignBottom, clock},
        {QStringLiteral("AV 1.Ty"), Qt::AlignLeft | Qt::AlignTop, clock},
        {QStringLiteral("Größe 7 & mehr"), Qt::AlignCenter, QFont()},
        {QStringLiteral("4711"), Qt::AlignRight | Qt::AlignVCenter, underlined},
        {QString(), Qt::AlignCenter, QFont()},
    };
    for (const auto& c : cases) {
        QLabel ordinary;
        TLiveLabel live;
        for (QLabel* label : {&ordinary, static_cast<QLabel*>(&live)}) {
            label->setTextFormat(Qt::PlainText);
            label->setFont(c.font);
            label->setAlignment(c.alignment);
            label->setFixedSize(300, 31);
        }
        // Twice: the second time from the pieces laid out the first time.
        for (int pass = 0; pass < 2; ++pass) {
            ordinary.setText(c.text);
            live.setText(c.text);
            EXPECT_EQ(Picture(live), Picture(ordinary)) << c.text.toStdString() << ", pass " << pass;
        }
    }
}

// A new text repaints the label alone: what the window then shows is what it shows where the
// panel paints itself again beneath the label.
TEST(TimePanel, ALabelPaintingTheFaceBehindItselfShowsWhatThePanelShowsUnderIt) {
    QImage shown[2];
    for (const bool behind : {false, true}) {
        QWidget page;
        auto* panel = new TTimePanel(&page);
        panel->setFixedSize(240, 44);
        auto* label = new QLabel(QStringLiteral("00:00:12.3"), panel);
        (new QHBoxLayout(panel))->addWidget(label);
        if (behind) panel->PaintFaceBehind(label);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        label->setText(QStringLiteral("00:00:13.4"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        shown[behind] = page.screen()->grabWindow(page.winId()).toImage();
    }
    EXPECT_EQ(shown[true], shown[false]);
}

}  // namespace
}  // namespace rova
