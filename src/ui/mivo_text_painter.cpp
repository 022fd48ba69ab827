#include "ui/mivo_text_painter.h"

#include "l10n/direction_of.h"
#include "ui/mivo_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace mivo {

namespace {

// Wide enough for any line; QTextLine widths are fixed-point and overflow far above this.
constexpr qreal unbounded = 1e6;

} // namespace

MivoTextPainter::MivoTextPainter(QString text, MivoTextStyle style, Qt::LayoutDirection direction)
    : _text(std::move(text))
    , _style(std::move(style))
    , _direction(direction) {
    // A line break in the text starts a new line (Qt's layout breaks only at U+2028); one
    // character for another, so that positions in the text stay as they were.
    _text.replace(u'\n', QChar::LineSeparator);
}

MivoTextPainter MivoTextPainter::directed(QString text, MivoTextStyle style) {
    const Qt::LayoutDirection direction = directionOf(text);
    return MivoTextPainter(std::move(text), std::move(style), direction);
}

MivoTextPainter::~MivoTextPainter() = default;
MivoTextPainter::MivoTextPainter(MivoTextPainter&&) noexcept = default;
MivoTextPainter& MivoTextPainter::operator=(MivoTextPainter&&) noexcept = default;

void MivoTextPainter::setMaxLines(int maxLines) {
    _maxLines = maxLines;
}

void MivoTextPainter::setEllipsis(bool ellipsis) {
    _ellipsis = ellipsis;
}

void MivoTextPainter::setWholeWords(bool wholeWords) {
    _wholeWords = wholeWords;
}

std::unique_ptr<QTextLayout> MivoTextPainter::_newLayout(const QString& text, bool wrap) const {
    // Lines are laid out flush to the left and placed by paint(), so that a line's position does
    // not depend on the width it was broken at.
    auto layout = std::make_unique<QTextLayout>(text, _style.font());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(_direction);
    option.setWrapMode(!wrap         ? QTextOption::NoWrap
                       : _wholeWords ? QTextOption::WordWrap
                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

QSizeF MivoTextPainter::layout(qreal maxWidth) {
    // Lines are broken in the font's whole-pixel units and scaled to the style's size.
    const qreal scale = _style.fontScale();
    const qreal fontWidth = maxWidth / scale;
    const bool oneLine = _maxLines == 1;
    _whole = _newLayout(_text, !oneLine);
    _cut.reset();
    int cutAt = -1; // where the text goes on past the last allowed line
    _whole->beginLayout();
    for (QTextLine line = _whole->createLine(); line.isValid(); line = _whole->createLine()) {
        line.setLineWidth(oneLine ? unbounded : fontWidth);
        const bool overflows = line.textStart() + line.textLength() < _text.size() ||
                               line.naturalTextWidth() > fontWidth;
        if (_maxLines > 0 && line.lineNumber() == _maxLines - 1 && overflows) {
            cutAt = line.textStart();
            break;
        }
    }
    _whole->endLayout();
    _keptLines = cutAt < 0 ? _whole->lineCount() : _whole->lineCount() - 1;
    _cutAt = std::max(cutAt, 0);

    if (cutAt >= 0) {
        const QString rest = _text.mid(cutAt);
        _cut = _newLayout(
            _ellipsis ? QFontMetricsF(_style.font()).elidedText(rest, Qt::ElideRight, fontWidth)
                      : rest,
            false);
        _cut->beginLayout();
        _cut->createLine().setLineWidth(unbounded);
        _cut->endLayout();
    }

    qreal width = 0;
    const QList<QTextLine> lines = _paintedLines();
    for (const QTextLine& line : lines)
        width = std::max(width, std::min(line.naturalTextWidth() * scale, maxWidth));
    _size = QSizeF(std::ceil(width), std::max<qsizetype>(lines.size(), 1) * _style.lineBoxHeight());
    return _size;
}

QList<QTextLine> MivoTextPainter::_paintedLines() const {
    QList<QTextLine> lines;
    for (int i = 0; i < _keptLines; ++i)
        lines.append(_whole->lineAt(i));
    if (_cut)
        lines.append(_cut->lineAt(0));
    return lines;
}

qreal MivoTextPainter::naturalWidth() const {
    std::unique_ptr<QTextLayout> layout = _newLayout(_text, false);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(unbounded);
    layout->endLayout();
    return std::ceil(line.naturalTextWidth() * _style.fontScale());
}

qreal MivoTextPainter::widestWord() const {
    // At no width every line holds one piece that cannot be broken.
    std::unique_ptr<QTextLayout> layout = _newLayout(_text, true);
    QTextOption option = layout->textOption();
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    qreal widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(0);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    return std::ceil(widest * _style.fontScale());
}

qreal MivoTextPainter::_baseline() const {
    // The leading of a line is shared above and below the glyphs in proportion to ascent and
    // descent.
    const QFontMetricsF metrics(_style.font());
    return metrics.ascent() * _style.lineBoxHeight() / (metrics.ascent() + metrics.descent());
}

QMarginsF MivoTextPainter::overflow() const {
    const QFontMetricsF metrics(_style.font());
    const qreal scale = _style.fontScale();
    const qreal baseline = _baseline();
    return {0, std::max<qreal>(0, metrics.ascent() * scale - baseline), 0,
            std::max<qreal>(0, metrics.descent() * scale - (_style.lineBoxHeight() - baseline))};
}

void MivoTextPainter::paint(QPainter& painter, QPointF topLeft) const {
    const qreal box = _style.lineBoxHeight();
    const qreal ascent = _baseline();

    const qreal scale = _style.fontScale();

    painter.save();
    painter.setPen(_style.color());
    // Clip a cut line at the sides only: glyphs may reach above and below their line box.
    painter.setClipRect(QRectF(topLeft, _size).adjusted(0, -box, 0, box), Qt::IntersectClip);
    painter.translate(topLeft);
    painter.scale(scale, scale);
    const QList<QTextLine> lines = _paintedLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const qreal x =
            _direction == Qt::RightToLeft ? _size.width() / scale - line.naturalTextWidth() : 0;
        line.draw(&painter, QPointF(x, (i * box + ascent) / scale - line.ascent()));
    }
    painter.restore();
}

QList<MivoTextPainter::PaintedLine> MivoTextPainter::_placedLines() const {
    QList<PaintedLine> placed;
    const QList<QTextLine> lines = _paintedLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const qreal x = _direction == Qt::RightToLeft ? _size.width() - line.naturalTextWidth() : 0;
        const bool cut = _cut && i == lines.size() - 1;
        placed.append({line, cut ? _cutAt : 0, QPointF(x, i * _style.lineBoxHeight())});
    }
    return placed;
}

int MivoTextPainter::positionAt(QPointF point) const {
    const QList<PaintedLine> lines = _placedLines();
    if (lines.isEmpty())
        return 0;
    const int index =
        std::clamp(int(std::floor(point.y() / _style.lineBoxHeight())), 0, int(lines.size()) - 1);
    const PaintedLine& at = lines[index];
    return std::clamp(at.offset + at.line.xToCursor(point.x() - at.at.x()), 0, int(_text.size()));
}

QRectF MivoTextPainter::caretRect(int position) const {
    const QList<PaintedLine> lines = _placedLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PaintedLine& at = lines[i];
        const int end = at.offset + at.line.textStart() + at.line.textLength();
        // A position at a line break belongs to the next line.
        if (position < end || i == lines.size() - 1) {
            const int inLine = std::max(position - at.offset, at.line.textStart());
            return {at.at.x() + at.line.cursorToX(inLine), at.at.y(), 0, _style.lineBoxHeight()};
        }
    }
    return {0, 0, 0, _style.lineBoxHeight()};
}

QList<QRectF> MivoTextPainter::rangeRects(int from, int to) const {
    QList<QRectF> rects;
    for (const PaintedLine& at : _placedLines()) {
        const int start = std::max(from - at.offset, at.line.textStart());
        const int end = std::min(to - at.offset, at.line.textStart() + at.line.textLength());
        // Character by character, so that a line of both directions gets each run's own box.
        for (int i = start; i < end; ++i) {
            const qreal a = at.line.cursorToX(i);
            const qreal b = at.line.cursorToX(i + 1);
            const QRectF box(at.at.x() + std::min(a, b), at.at.y(), std::abs(b - a),
                             _style.lineBoxHeight());
            if (!rects.isEmpty() && rects.last().top() == box.top() &&
                std::abs(rects.last().right() - box.left()) < 0.5)
                rects.last().setRight(box.right());
            else if (!rects.isEmpty() && rects.last().top() == box.top() &&
                     std::abs(rects.last().left() - box.right()) < 0.5)
                rects.last().setLeft(box.left());
            else
                rects.append(box);
        }
    }
    return rects;
}

QSizeF MivoTextPainter::paintIn(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                                Qt::LayoutDirection boxDirection) {
    const QSizeF size = layout(box.width());
    paint(painter, mivoPlaced(box, size, alignment, boxDirection).topLeft());
    return size;
}

} // namespace mivo
