#include "app/LiveLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace rova {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Each digit alone, the characters between digits as one piece.
QList<QString> PiecesOf(const QString& text) {
    QList<QString> pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at + 1;
        if (!IsDigit(text[at]))
            while (end < text.size() && !IsDigit(text[end])) ++end;
        pieces.append(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

bool SamePlace(QPointF a, QPointF b) {
    // Layouts place glyphs in 64ths of a pixel.
    return std::abs(a.x() - b.x()) < 1.0 / 128 && std::abs(a.y() - b.y()) < 1.0 / 128;
}

}  // namespace

TLiveLabel::TLiveLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void TLiveLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        FPieces.clear();
        FPlainJoins.clear();
        FFont = QRawFont();
    }
    QLabel::changeEvent(event);
}

TLiveLabel::Piece TLiveLabel::PieceOf(const QString& text) {
    if (const auto found = FPieces.constFind(text); found != FPieces.cend()) return *found;
    Piece piece;
    QTextLayout layout(text, font(), this);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1) {
        if (!FFont.isValid()) FFont = runs.front().rawFont();
        piece.usable = runs.front().rawFont() == FFont;
        piece.glyphs = runs.front();
        piece.advance = QFontMetricsF(font(), this).horizontalAdvance(text);
    }
    FPieces.insert(text, piece);
    return piece;
}

bool TLiveLabel::JoinsPlainly(QChar left, QChar right) {
    const uint32_t key = uint32_t{left.unicode()} << 16 | right.unicode();
    if (const auto found = FPlainJoins.constFind(key); found != FPlainJoins.cend()) return *found;
    const QString pair = QString(left) + right;
    const Piece first = PieceOf(QString(left));
    const Piece second = PieceOf(QString(right));
    const Piece both = PieceOf(pair);
    bool plain = first.usable && second.usable && both.usable &&
                 both.glyphs.glyphIndexes() == first.glyphs.glyphIndexes() + second.glyphs.glyphIndexes();
    if (plain) {
        QList<QPointF> apart = first.glyphs.positions();
        for (const QPointF& at : second.glyphs.positions()) apart.append(at + QPointF(first.advance, 0));
        const QList<QPointF> together = both.glyphs.positions();
        for (qsizetype i = 0; plain && i < apart.size(); ++i) plain = SamePlace(apart[i], together[i]);
    }
    FPlainJoins.insert(key, plain);
    return plain;
}

bool TLiveLabel::DrawFromPieces() {
    const QString shown = text();
    const QFont& shape = font();
    // What the pieces do not cover: a frame, margins, a mnemonic, several lines, right-to-left
    // text, the disabled look, lines through the text.
    if (shown.isEmpty() || shown.back().isSpace() || shown.contains(QLatin1Char('&')) ||
        shown.contains(QLatin1Char('\n')) || frameWidth() != 0 || margin() != 0 || indent() > 0 ||
        layoutDirection() != Qt::LeftToRight || shown.isRightToLeft() || !isEnabled() || shape.underline() ||
        shape.overline() || shape.strikeOut())
        return false;

    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal advance = 0;
    QChar last;
    for (const QString& text : PiecesOf(shown)) {
        if (!last.isNull() && !JoinsPlainly(last, text.front())) return false;
        const Piece piece = PieceOf(text);
        if (!piece.usable) return false;
        glyphs.append(piece.glyphs.glyphIndexes());
        for (const QPointF& at : piece.glyphs.positions()) positions.append(at + QPointF(advance, 0));
        advance += piece.advance;
        last = text.back();
    }

    // Placed as a label places one line of text in its rectangle.
    const QRect area = contentsRect();
    const QFontMetricsF metrics(shape, this);
    const qreal height = metrics.ascent() + metrics.descent();
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    qreal dx = 0;
    if (align & Qt::AlignRight)
        dx = area.width() - advance;
    else if (align & Qt::AlignHCenter)
        dx = (area.width() - advance) / 2;
    qreal dy = 0;
    if (align & Qt::AlignBottom)
        dy = area.height() - height;
    else if (align & Qt::AlignVCenter)
        dy = (area.height() - height) / 2;

    QGlyphRun run;
    run.setRawFont(FFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    painter.drawGlyphRun(QPointF(area.x() + dx, area.y() + dy), run);
    return true;
}

void TLiveLabel::paintEvent(QPaintEvent* event) {
    if (!DrawFromPieces()) QLabel::paintEvent(event);
}

}  // namespace rova
