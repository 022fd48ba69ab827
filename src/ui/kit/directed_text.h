#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <array>
#include <optional>

namespace mivo {

class MivoTextPainter;

// A text laid out in its own direction (directionOf) and placed at the start side of the
// surrounding direction, vertically centred: an English title in the Persian interface keeps its
// word order but stands at the right edge like its Persian neighbours.
class DirectedText : public QWidget {
    Q_OBJECT

public:
    DirectedText(const QString& text, const MivoTextStyle& style, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    // 0 means no limit.
    void setMaxLines(int maxLines);
    // Whether a cut last line ends in an ellipsis.
    void setEllipsis(bool ellipsis);
    // Where the text stands across the widget: the start side (Qt::AlignLeading, the default),
    // the centre (Qt::AlignHCenter) or the end side (Qt::AlignTrailing).
    void setAlignment(Qt::Alignment horizontal);
    void setStyle(const MivoTextStyle& style);
    // The direction the text is laid out in: its own (directionOf) unless one is given.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    Qt::LayoutDirection textDirection() const;
    // Screen readers announce the text as a heading.
    void setHeading(bool heading);
    bool isHeading() const { return _heading; }
    // Screen readers announce the text when it shows (an error under a field).
    void setLive(bool live);
    bool isLive() const { return _live; }

    // Positions in the text as painted, for selecting it (MivoSelectable), in the widget's
    // coordinates: the position nearest to the point, the line box a caret at a position stands
    // in (zero wide), and the boxes of the characters from..to.
    int positionAt(QPointF point) const;
    QRectF caretRect(int position) const;
    QList<QRectF> rangeRects(int from, int to) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MivoTextPainter _painter() const;
    // The painter laid out in the widget's width and the top-left corner it paints at.
    std::pair<MivoTextPainter, QPointF> _placed() const;
    // The text changed its measure: the heights kept are dropped, and the layout asks again.
    void _remeasure();

    QString _text;
    MivoTextStyle _style;
    int _maxLines = 0;
    bool _ellipsis = false;
    Qt::Alignment _alignment = Qt::AlignLeading;
    bool _heading = false;
    bool _live = false;
    std::optional<Qt::LayoutDirection> _textDirection;
    // The heights last given, by width: while a window is built its layouts ask for the same few
    // widths many times over, and each answer lays the whole text out.
    struct Measure {
        int width = 0;
        int height = 0;
    };
    // Kept in turn, the oldest given up first; counted since the text last changed its measure.
    mutable std::array<Measure, 6> _measures;
    mutable int _measured = 0;
};

} // namespace mivo
