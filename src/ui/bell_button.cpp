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

constexpr qreal circleDiameter = 40;
constexpr qreal pillHeight = 18;
constexpr qreal pillPadding = 5;
constexpr qreal pillTop = 4;
constexpr qreal pillEnd = 2;
constexpr int mostShown = 99;

MivoTextStyle pillStyle() {
    return MivoText::caption()
        .withSize(11)
        .withLineHeight(1.2)
        .withWeight(QFont::ExtraBold)
        .withColor(MivoColors::onGold);
}

// The bell around its centre: body, clapper and knob, stroked.
void paintBell(QPainter& painter, QPointF centre, const QColor& color) {
    const qreal x = centre.x();
    const qreal y = centre.y();
    QPainterPath body;
    body.moveTo(x - 7, y + 4.5);
    body.lineTo(x + 7, y + 4.5);
    body.cubicTo(x + 5.2, y + 3, x + 5, y + 1, x + 5, y - 2);
    body.cubicTo(x + 5, y - 5.5, x + 2.6, y - 7, x, y - 7);
    body.cubicTo(x - 2.6, y - 7, x - 5, y - 5.5, x - 5, y - 2);
    body.cubicTo(x - 5, y + 1, x - 5.2, y + 3, x - 7, y + 4.5);
    body.closeSubpath();

    painter.setPen(QPen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
    // The lower half of the clapper's ellipse.
    painter.drawArc(QRectF(x - 2, y + 4, 4, 5), 0, -180 * 16);
    painter.drawLine(QPointF(x, y - 7), QPointF(x, y - 8.6));
}

} // namespace

BellButton::BellButton(int count, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _count(count)
    , _circle(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setLabel(label);
    setFixedSize(side, side);
    setBorderRadius(MivoCorners::all(20));
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _circle->setTarget(state.hovered ? MivoColors::raised : QColor(Qt::transparent));
    });
}

void BellButton::setCount(int count) {
    if (count == _count)
        return;
    _count = count;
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
    return mivoMirrored(QRectF(side - pillEnd - width, pillTop, width, pillHeight), rect(),
                        layoutDirection());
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
    painter.drawEllipse(mivoPlaced(box, QSizeF(circleDiameter, circleDiameter), Qt::AlignCenter,
                                   layoutDirection()));
    paintBell(painter, box.center(), _count >= 1 ? MivoColors::text : MivoColors::muted);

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
