#include "ui/bell_button.h"

#include "l10n/app_strings.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace mivo {

namespace {

constexpr qreal pillHeight = 18;
constexpr qreal pillPadding = 5;
constexpr int mostShown = 99;

MivoTextStyle pillStyle() {
    return MivoText::caption()
        .withSize(11)
        .withLineHeight(1.2)
        .withWeight(QFont::Bold)
        .withColor(MivoColors::ink);
}

QColor bellColor(int count) {
    return count >= 1 ? MivoColors::text : MivoColors::muted;
}

// The line-art bell of the button, drawn around a centre with y growing downwards: a closed body,
// the lower half of the clapper and the knob, one round-capped stroke 1.9 wide. Only a change of
// colour calls for painting it again.
class BellPainter {
public:
    explicit BellPainter(QColor color)
        : _color(std::move(color)) {}

    bool shouldRepaint(const BellPainter& previous) const { return _color != previous._color; }
    void paint(QPainter& painter, QPointF centre) const;

private:
    QColor _color;
};

void BellPainter::paint(QPainter& painter, QPointF centre) const {
    const qreal x = centre.x();
    const qreal y = centre.y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    // The body, one closed outline from the lower start corner of its rim.
    QPainterPath body;
    body.moveTo(x - 7, y + 4.5);
    body.lineTo(x + 7, y + 4.5);
    body.cubicTo(x + 5.2, y + 3, x + 5, y + 1, x + 5, y - 2);
    body.cubicTo(x + 5, y - 5.5, x + 2.6, y - 7, x, y - 7);
    body.cubicTo(x - 2.6, y - 7, x - 5, y - 5.5, x - 5, y - 2);
    body.cubicTo(x - 5, y + 1, x - 5.2, y + 3, x - 7, y + 4.5);
    body.closeSubpath();
    painter.drawPath(body);

    // The clapper: the lower half of the ellipse 4 wide and 5 high around (x, y + 6.5), from
    // angle 0 through the bottom (clockwise on screen, a negative span for the painter).
    QPainterPath clapper;
    const QRectF ellipse(x - 2, y + 4, 4, 5);
    clapper.arcMoveTo(ellipse, 0);
    clapper.arcTo(ellipse, 0, -180);
    painter.drawPath(clapper);

    // The knob.
    painter.drawLine(QPointF(x, y - 7), QPointF(x, y - 8.6));
    painter.restore();
}

} // namespace

BellButton::BellButton(int count, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _count(count)
    , _circle(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setLabel(label);
    setFixedSize(side, side);
    setBorderRadius(MivoCorners::all(side / 2.0));
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _circle->setTarget(state.hovered ? MivoColors::raised : QColor(Qt::transparent));
    });
}

void BellButton::setCount(int count) {
    if (count == _count)
        return;
    const QString shown = countText();
    const bool repaintBell =
        BellPainter(bellColor(count)).shouldRepaint(BellPainter(bellColor(_count)));
    _count = count;
    // Nothing to paint again while the bell keeps its colour and the pill its text (the count
    // went from 120 to 130, both shown as 99+).
    if (repaintBell || countText() != shown)
        update();
}

QString BellButton::countText() const {
    if (_count <= 0)
        return {};
    const AppStrings strings = AppStrings::of(this);
    return _count > mostShown ? strings.number(mostShown) + u'+' : strings.number(_count);
}

QRectF BellButton::pillRect() const {
    const QString text = countText();
    if (text.isEmpty())
        return {};
    return _pillAround(MivoTextPainter(text, pillStyle(), layoutDirection()).naturalWidth());
}

QRectF BellButton::_pillAround(qreal textWidth) const {
    const qreal width = std::max(pillHeight, textWidth + 2 * pillPadding);
    // In the top end corner of the square.
    return mivoMirrored(QRectF(side - width, 0, width, pillHeight), rect(), layoutDirection());
}

void BellButton::changeEvent(QEvent* event) {
    MivoPressable::changeEvent(event);
    // The count's digits follow the interface language.
    if (event->type() == QEvent::LocaleChange)
        update();
}

void BellButton::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_circle->value<QColor>());
    // The circle fills the square; it shows only under the mouse.
    painter.drawEllipse(box);
    BellPainter(bellColor(_count)).paint(painter, box.center());

    const QString count = countText();
    if (count.isEmpty())
        return;
    MivoTextPainter text(count, pillStyle(), layoutDirection());
    text.setMaxLines(1);
    // Unlimited room on one line: the text takes its natural width, which the pill is made for.
    const QSizeF size = text.layout(std::numeric_limits<qreal>::max());
    const QRectF pill = _pillAround(size.width());
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::gold);
    painter.drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
    text.paint(painter, mivoPlaced(pill, size, Qt::AlignCenter, layoutDirection()).topLeft());
}

} // namespace mivo
