/*
 * Paints a message in a bubble and runs its own life on two animations, one for the opacity and
 * one for the stay. The first show starts both; the end of the stay plays the opacity backwards,
 * and the end of that run deletes the widget. The bubble's place is not stored: painting and
 * bubbleRect work it out anew through the same helpers, so it follows the window's size and
 * buttons at each paint.
 */
#include "ui/kit/mivo_toast.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/live_region.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QLocale>
#include <QPainter>
#include <QPauseAnimation>
#include <QVariantAnimation>

namespace mivo {

namespace {

constexpr qreal sideMargin = 16;
constexpr qreal bottomMargin = 24;
constexpr qreal maxWidth = 480;
constexpr qreal paddingX = 18;
constexpr qreal paddingY = 13;
constexpr qreal radius = 14;
// Between the bubble and a button it is raised above.
constexpr qreal buttonGap = 12;

} // namespace

MivoToast::MivoToast(const QString& message)
    : _message(message)
    , _opacity(new QVariantAnimation(this))
    , _stay(new QPauseAnimation(lifetime, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    installAccessibleNode<MivoToast, MivoAlertAccessible>();
    setAccessibleName(message);
    _opacity->setStartValue(0.0);
    _opacity->setEndValue(1.0);
    _opacity->setDuration(fade);
    connect(_opacity, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Also fires when the fade-in ends; only the backward run may delete the toast.
    connect(_opacity, &QVariantAnimation::finished, this, [this] {
        if (_opacity->direction() == QAbstractAnimation::Backward)
            deleteLater();
    });
    connect(_stay, &QPauseAnimation::finished, this, &MivoToast::_fadeOut);
}

void MivoToast::showEvent(QShowEvent* event) {
    // Holds for the first show only: later the stay is running, or the direction has been turned
    // to backward. Hiding and showing the toast again thus neither restarts nor prolongs it.
    if (_stay->state() == QAbstractAnimation::Stopped &&
        _opacity->direction() == QAbstractAnimation::Forward) {
        // The stay starts together with the fade-in, so its 4000 ms include those 180, and the
        // toast goes after about 4180 ms.
        _stay->start();
        _opacity->setDuration(MivoMotion::reduced() ? 0 : fade);
        _opacity->start(); // showing announces the message
    }
    QWidget::showEvent(event);
}

void MivoToast::_fadeOut() {
    // Asked again here, since the motion setting may have changed during the stay. A duration of 0
    // finishes at once.
    _opacity->setDuration(MivoMotion::reduced() ? 0 : fade);
    _opacity->setDirection(QAbstractAnimation::Backward);
    _opacity->start();
}

MivoTextPainter MivoToast::_text() const {
    return MivoTextPainter(_message, MivoText::small().withColor(MivoColors::text),
                           layoutDirection());
}

// Lays out the given painter, which paintEvent then paints with, so the text must pass through
// here first. At a width of 400 the room is 368 and the text gets 332; at 1000 the bubble is
// capped at 480 and the text gets 444. The lower bounds of 0 cover a toast narrower than its
// margins.
QRectF MivoToast::_bubbleAround(MivoTextPainter& text) const {
    const qreal room = std::max<qreal>(0, width() - 2 * sideMargin);
    const QSizeF size = text.layout(std::max<qreal>(0, std::min(maxWidth, room) - 2 * paddingX));
    const QSizeF bubble(size.width() + 2 * paddingX, size.height() + 2 * paddingY);
    const QRectF placed = mivoPlaced(QRectF(sideMargin, 0, room, height() - bottomMargin), bubble,
                                     Qt::AlignHCenter | Qt::AlignBottom, layoutDirection());
    return _clearOfButtons(placed);
}

QRectF MivoToast::_clearOfButtons(const QRectF& bubble) const {
    // Raised above each button it would lie over, as long as it stays in the lower half.
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return bubble;
    QList<QRectF> buttons;
    for (const MivoPressable* button : window->findChildren<MivoPressable*>()) {
        // Mapped through the window into the toast's own coordinates, in which the bubble is
        // given.
        if (button->isVisible() && !isAncestorOf(button))
            buttons.append(QRectF(button->mapTo(window, QPoint(0, 0)), QSizeF(button->size()))
                               .translated(-mapTo(window, QPoint(0, 0))));
    }
    QRectF raised = bubble;
    // Rising above one button can put the bubble over another already checked, so the pass repeats
    // until none is hit. Every move goes upwards, which ends the loop. In a toast 800 high, a
    // bubble from 730 to 776 over a button at 700 to 750 gets its bottom at 688 and its top at
    // 642, below the middle at 400.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& button : std::as_const(buttons)) {
            if (!raised.intersects(button))
                continue;
            raised.moveBottom(button.top() - buttonGap);
            if (raised.top() < height() / 2.0)
                return bubble;
            moved = true;
        }
    }
    return raised;
}

QRectF MivoToast::bubbleRect() const {
    MivoTextPainter text = _text();
    return _bubbleAround(text);
}

void MivoToast::paintEvent(QPaintEvent*) {
    MivoTextPainter text = _text();
    const QRectF bubble = _bubbleAround(text);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity->currentValue().toReal());
    painter.setPen(QPen(MivoColors::floatingBorder, 1));
    painter.setBrush(MivoColors::raised);
    // Half a pixel inwards keeps the 1 px outline, drawn centred on its path, inside the bubble.
    painter.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    text.paint(painter, bubble.topLeft() + QPointF(paddingX, paddingY));
}

void showMivoToast(const QWidget* context, const QString& message) {
    auto* toast = new MivoToast(message);
    // The host's language, unless the opener speaks another (see MivoModalRoute::open).
    QWidget* host = MivoOverlay::of(context).host();
    // A widget inherits locale and direction until they are set explicitly, so they are set only
    // where they differ.
    if (context->locale() != host->locale())
        toast->setLocale(context->locale());
    if (context->layoutDirection() != host->layoutDirection())
        toast->setLayoutDirection(context->layoutDirection());
    MivoOverlay::of(context).insertToast(toast);
}

} // namespace mivo
