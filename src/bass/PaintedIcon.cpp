#include "bass/PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace rova {

namespace {

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(QSize designSize, std::function<void(QPainter&)> paint)
        : FDesignSize(designSize), FPaint(std::move(paint)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    // `size` in device pixels: the icon asks for the size shown times the pixel ratio.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pixmap(size);
        if (pixmap.isNull()) return pixmap;
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(qreal(size.width()) / FDesignSize.width(), qreal(size.height()) / FDesignSize.height());
            FPaint(painter);
        }
        if (mode == QIcon::Normal || !qApp) return pixmap;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int factor : {1, 2, 3, 4}) sizes.append(FDesignSize * factor);
        return sizes;
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(FDesignSize, FPaint); }
    QString key() const override { return QStringLiteral("rova-painted"); }

private:
    QSize FDesignSize;
    std::function<void(QPainter&)> FPaint;
};

}  // namespace

QIcon PaintedIcon(QSize designSize, std::function<void(QPainter&)> paint) {
    return QIcon(new PaintedIconEngine(designSize, std::move(paint)));
}

}  // namespace rova
