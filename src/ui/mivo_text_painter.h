#pragma once

#include "ui/mivo_text_style.h"

#include <QSizeF>
#include <QString>

#include <QList>
#include <QMarginsF>
#include <QTextLine>

#include <memory>

class QPainter;
class QTextLayout;

namespace mivo {

// Lays out and paints one text in a style: lines of the style's line height, wrapped at word
// boundaries, in the direction given (the text's own or the surrounding one), optionally limited
// to a number of lines with the last one cut by an ellipsis at the text's logical end.
class MivoTextPainter {
public:
    MivoTextPainter(QString text, MivoTextStyle style, Qt::LayoutDirection direction);
    // The text in its own direction (directionOf): titles and names that may be in either
    // language.
    static MivoTextPainter directed(QString text, MivoTextStyle style);
    ~MivoTextPainter();
    MivoTextPainter(MivoTextPainter&&) noexcept;
    MivoTextPainter& operator=(MivoTextPainter&&) noexcept;

    // 0 means no limit; 1 keeps the text on one line.
    void setMaxLines(int maxLines);
    // Whether a cut last line ends in an ellipsis (otherwise it is clipped).
    void setEllipsis(bool ellipsis);
    // Breaks lines only between words: a word wider than the width runs past it (see
    // widestWord) instead of being split.
    void setWholeWords(bool wholeWords);

    // Breaks the text into lines no wider than the width; gives the size it then takes: the
    // widest line by the number of lines times the line height.
    QSizeF layout(qreal maxWidth);
    QSizeF size() const { return _size; }
    // How far the glyphs reach above the first line box and below the last one, for fonts
    // taller than the line height: room a widget keeps so that nothing is cut.
    QMarginsF overflow() const;
    // The width of the text on one line, with no limit.
    qreal naturalWidth() const;
    // The width of the widest piece of the text that has no line break opportunity inside.
    qreal widestWord() const;

    // Paints the laid-out text with its top-left corner at the point; each line starts at the
    // start side of the text's direction within size().width().
    void paint(QPainter& painter, QPointF topLeft) const;
    // Lays the text out in the box's width and paints it placed in the box by the alignment,
    // Qt::AlignLeading meaning the start side of the box's direction; gives the size it took.
    QSizeF paintIn(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                   Qt::LayoutDirection boxDirection);

    // Positions in the laid-out text, for selecting it; points and boxes are relative to the
    // top-left corner it is painted at. The position nearest to the point:
    int positionAt(QPointF point) const;
    // The line box at the position, zero wide, where a caret there stands.
    QRectF caretRect(int position) const;
    // The boxes that cover the characters from..to on their lines.
    QList<QRectF> rangeRects(int from, int to) const;

private:
    struct PaintedLine {
        QTextLine line;
        int offset; // the line's positions count from here in the text
        QPointF at; // its top-left corner
    };
    QList<PaintedLine> _placedLines() const;
    std::unique_ptr<QTextLayout> _newLayout(const QString& text, bool wrap) const;
    // The baseline's distance from the top of a line box.
    qreal _baseline() const;
    QList<QTextLine> _paintedLines() const;

    QString _text;
    MivoTextStyle _style;
    Qt::LayoutDirection _direction;
    int _maxLines = 0;
    bool _ellipsis = false;
    bool _wholeWords = false;
    // The kept lines, and the cut last line laid out on its own.
    std::unique_ptr<QTextLayout> _whole;
    int _keptLines = 0;
    int _cutAt = 0;
    std::unique_ptr<QTextLayout> _cut;
    QSizeF _size;
};

} // namespace mivo
