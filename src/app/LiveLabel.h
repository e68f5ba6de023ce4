#pragma once
// A label of one line of plain text that changes several times a second, mostly in its digits (a
// clock, a growing file size). Laying out every new text anew is the larger part of drawing it:
// this label lays out each digit and each run of other characters once and draws a new text from
// those pieces, where the font puts them just as a layout of the whole text would (no kerning
// between the pieces). Where that does not hold, it draws as any label.
#include <QGlyphRun>
#include <QHash>
#include <QLabel>
#include <cstdint>

namespace rova {

class TLiveLabel : public QLabel {
public:
    explicit TLiveLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One piece of text laid out alone: its glyphs (positions on its baseline, from its start)
    // and its advance.
    struct Piece {
        QGlyphRun glyphs;
        qreal advance = 0;
        bool usable = false;  // one run in the label's first font
    };
    Piece PieceOf(const QString& text);
    // Whether `left` directly followed by `right` sits where the two would sit laid out alone.
    bool JoinsPlainly(QChar left, QChar right);
    // Draws the text from its pieces; false when it cannot (the label then draws it as usual).
    bool DrawFromPieces();

    QHash<QString, Piece> FPieces;
    QHash<uint32_t, bool> FPlainJoins;  // both characters' codes
    QRawFont FFont;                     // the font of the first piece; every piece must use it
};

}  // namespace rova
