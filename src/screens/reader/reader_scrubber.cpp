/*
 * Draws a draggable position bar with a floating label, and supplies the buttons, placement and
 * focus handling for switching a zen view. A left press or move on the bar goes through _preview,
 * which stores the place in _drag; the release goes through _end, which clears _drag and commits
 * it. While _drag is set it overrides the value in _inputs everywhere, through shownValue(). Key
 * steps and screen reader changes leave _drag alone and only call back, so the thumb moves when
 * the owner passes the new value to setInputs.
 */
#include "screens/reader/reader_scrubber.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_progress_bar_accessible.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// Half of the thumb, so that the thumb's centre runs exactly from one end of the track to the
// other.
constexpr qreal inset = 9;
constexpr qreal thumb = 18;
constexpr int bubbleHeight = 28;
constexpr qreal bubbleRise = 38;

// Screen readers hear the scrubber as a slider from 0 to 1 with its value as a percentage.
class ScrubberAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScrubberAccessible(ReaderScrubber* scrubber)
        : QAccessibleWidget(scrubber, QAccessible::Slider) {}

    // The value interface is a second base class, so the cast has to happen before the pointer
    // becomes void*; a plain `this` would point at the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return scrubber()->inputs().label;
        if (t == QAccessible::Value)
            return MivoProgressBarAccessible::percentText(scrubber()->shownValue(), scrubber());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return scrubber()->shownValue(); }
    // Commits straight away without a preview. A value that doesn't convert to a number reads as
    // 0, and anything outside the range is clamped before the owner sees it.
    void setCurrentValue(const QVariant& value) override {
        const qreal place = std::clamp(value.toReal(), 0.0, 1.0);
        if (scrubber()->inputs().onCommit)
            scrubber()->inputs().onCommit(place);
    }
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    // The same step as one arrow key press.
    QVariant minimumStepSize() const override { return 0.01; }

private:
    ReaderScrubber* scrubber() const { return static_cast<ReaderScrubber*>(widget()); }
};

// The label above the thumb while dragging: bold caption text, dark on a light rounded box.
class ScrubberBubble : public QWidget {
public:
    explicit ScrubberBubble(QWidget* parent)
        : QWidget(parent) {
        // The bubble lies over other widgets of the window, so mouse events have to pass through
        // to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(ReaderScrubber::bubbleWidth, bubbleHeight);
    }

    void setText(const QString& text) {
        if (text == _text)
            return;
        _text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, MivoColors::text);
        MivoTextPainter label = MivoTextPainter::directed(
            _text, MivoText::caption().withWeight(QFont::Bold).withColor(MivoColors::ink));
        label.setMaxLines(1);
        label.setEllipsis(true);
        label.paintIn(painter, QRectF(rect()).adjusted(10, 0, -10, 0), Qt::AlignCenter,
                      layoutDirection());
    }

private:
    QString _text;
};

} // namespace

ReaderScrubber::ReaderScrubber(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _thumbColor(new MivoAnimatedValue(this, MivoColors::blueLight, 100)) {
    installAccessibleNode<ReaderScrubber, ScrubberAccessible>();
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar runs left to right whatever the surrounding direction; `rtl` alone turns it.
    setLayoutDirection(Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_inputs.label);
}

// The old value must be read before the inputs are replaced. During a drag shownValue() comes from
// _drag on both sides, so a new value from the owner neither moves the thumb nor is announced
// until the drag ends.
void ReaderScrubber::setInputs(Inputs inputs) {
    const qreal before = shownValue();
    _inputs = std::move(inputs);
    setAccessibleName(_inputs.label);
    update();
    if (shownValue() != before) {
        QAccessibleValueChangeEvent event(this, shownValue());
        QAccessible::updateAccessibility(&event);
    }
}

qreal ReaderScrubber::shownValue() const {
    return std::clamp(_drag.value_or(_inputs.value), 0.0, 1.0);
}

// Maps the whole width, not just the track, so the outer 9 px at each end can be pressed too. In a
// bar 318 px wide, x = 159 gives 0.5; x = 0 gives 0, or 1 when rtl. A bar without width counts as
// x = 0 instead of dividing by zero.
qreal ReaderScrubber::valueAt(qreal x) const {
    const qreal w = width();
    const qreal v = w > 0 ? std::clamp(x / w, 0.0, 1.0) : 0.0;
    return _inputs.rtl ? 1 - v : v;
}

// The thumb's left edge travels over the width less the thumb. At 318 px and a value of 0.25 it
// lies at 300 * 0.25 = 75, or at 225 when rtl.
qreal ReaderScrubber::thumbLeft() const {
    const qreal f = _inputs.rtl ? 1 - shownValue() : shownValue();
    return (width() - thumb) * f;
}

// Centres the bubble on the thumb, then keeps it within the bar. The upper limit is held at 0 or
// more because std::clamp needs limits in order, which a bar narrower than the bubble would break.
qreal ReaderScrubber::bubbleLeft() const {
    const qreal left = inset + thumbLeft() - bubbleWidth / 2.0;
    return std::clamp(left, 0.0, std::max<qreal>(width() - bubbleWidth, 0));
}

void ReaderScrubber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal middle = barHeight / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(inset, middle - 2, std::max<qreal>(w - 2 * inset, 0), 4), 2, 2);
    painter.fillPath(track, MivoColors::raised);

    const qreal centre = thumbLeft() + thumb / 2;
    // The filled part reaches from the book's start to the thumb's centre, so it grows from the
    // right edge when rtl.
    const QRectF fill = _inputs.rtl
                            ? QRectF(QPointF(centre, middle - 2), QPointF(w - inset, middle + 2))
                            : QRectF(QPointF(inset, middle - 2), QPointF(centre, middle + 2));
    // Empty at the start of the book, and negative when the bar is narrower than the thumb.
    if (fill.width() > 0) {
        QPainterPath path;
        path.addRoundedRect(fill, 2, 2);
        painter.fillPath(path, MivoColors::blueLight);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(_thumbColor->value<QColor>());
    painter.drawEllipse(QRectF(thumbLeft(), middle - thumb / 2, thumb, thumb));
}

// Runs for the press and for each move of a drag. _drag is set first because the bubble's place
// and the repaint both read it through shownValue().
void ReaderScrubber::_preview(qreal value) {
    _drag = value;
    _thumbColor->setTarget(MivoColors::white);
    _placeBubble();
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
    if (_inputs.onPreview)
        _inputs.onPreview(value);
}

void ReaderScrubber::_end() {
    // A release with no drag under way commits nothing.
    if (!_drag)
        return;
    // Copied out and cleared before the callback, so that inputs set from within onCommit show at
    // once instead of being hidden by _drag.
    const qreal value = *_drag;
    _drag.reset();
    _thumbColor->setTarget(MivoColors::blueLight);
    _placeBubble();
    update();
    if (_inputs.onCommit)
        _inputs.onCommit(value);
}

// onStep takes precedence and also gets the direction, which stays known at the ends: a step up
// from 1.0 passes 1.0 and 1. Without onStep the clamped value is committed like the end of a drag.
void ReaderScrubber::_step(qreal delta) {
    const qreal value = std::clamp(shownValue() + delta, 0.0, 1.0);
    if (_inputs.onStep)
        _inputs.onStep(value, delta > 0 ? 1 : -1);
    else if (_inputs.onCommit)
        _inputs.onCommit(value);
}

// Shows, moves or hides the bubble to match _drag, so it has to be called after each change of
// _drag. A bar that is itself the window has nothing to float the bubble over and shows none.
void ReaderScrubber::_placeBubble() {
    QWidget* host = window();
    if (!_drag || !isVisible() || host == this) {
        if (_bubble)
            _bubble->hide();
        return;
    }
    // The bubble is a child of the window because a child of the bar would be clipped to it. If
    // the bar has moved to another window, the bubble is made again there.
    if (!_bubble || _bubble->parentWidget() != host) {
        delete _bubble.data();
        _bubble = new ScrubberBubble(host);
        // The window owns the bubble, so without this it would outlive the bar.
        connect(this, &QObject::destroyed, _bubble, &QObject::deleteLater);
    }
    auto* bubble = static_cast<ScrubberBubble*>(_bubble.data());
    // The bar itself is pinned to left-to-right, so the direction for the label's text comes from
    // its parent.
    bubble->setLayoutDirection(parentWidget() ? parentWidget()->layoutDirection()
                                              : layoutDirection());
    bubble->setText(_inputs.labelFor ? _inputs.labelFor(*_drag)
                                     : MivoProgressBarAccessible::percentText(*_drag, this));
    // The bubble's bottom edge is 38 px above the bar's bottom and its top 28 px higher, 66 px
    // above.
    const QPoint bottomLeft = mapTo(host, QPointF(bubbleLeft(), barHeight - bubbleRise).toPoint());
    bubble->move(bottomLeft.x(), bottomLeft.y() - bubbleHeight);
    bubble->show();
    bubble->raise();
}

void ReaderScrubber::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _preview(valueAt(event->position().x()));
}

void ReaderScrubber::mouseMoveEvent(QMouseEvent* event) {
    // Follows only a drag that began with a press on this bar.
    if (!(event->buttons() & Qt::LeftButton) || !_drag) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    _preview(valueAt(event->position().x()));
}

void ReaderScrubber::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _end();
}

void ReaderScrubber::keyPressEvent(QKeyEvent* event) {
    // Arrows move along the bar as it is drawn: right goes towards the end of a left-to-right
    // book and towards the start of a right-to-left one.
    const qreal toRight = _inputs.rtl ? -1 : 1;
    // Up, Down and the page keys follow the book and ignore rtl; only Left and Right are turned.
    // For an rtl book Right steps by -0.01.
    switch (event->key()) {
    case Qt::Key_Right:
        _step(0.01 * toRight);
        break;
    case Qt::Key_Left:
        _step(-0.01 * toRight);
        break;
    case Qt::Key_Up:
        _step(0.01);
        break;
    case Qt::Key_Down:
        _step(-0.01);
        break;
    case Qt::Key_PageUp:
        _step(0.1);
        break;
    case Qt::Key_PageDown:
        _step(-0.1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Undoes a direction set from outside. Setting it back sends this event once more, but by then the
// direction is left-to-right and the condition stops it.
void ReaderScrubber::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && layoutDirection() != Qt::LeftToRight)
        setLayoutDirection(Qt::LeftToRight);
}

// Draws four corner brackets on a 24-unit grid: with `exit` false their corners point outwards,
// with it true inwards. The box's width sets the scale for both axes, so the box should be square;
// at 22 px a unit is about 0.92 px and the stroke about 1.83 px.
void paintZenIcon(QPainter& painter, const QRectF& box, const QColor& color, bool exit) {
    using Line = std::array<QPointF, 3>;
    static const std::array<Line, 4> enter = {{
        {QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)},
        {QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)},
        {QPointF(4, 15), QPointF(4, 20), QPointF(9, 20)},
        {QPointF(20, 15), QPointF(20, 20), QPointF(15, 20)},
    }};
    static const std::array<Line, 4> leave = {{
        {QPointF(9, 4), QPointF(9, 9), QPointF(4, 9)},
        {QPointF(15, 4), QPointF(15, 9), QPointF(20, 9)},
        {QPointF(9, 20), QPointF(9, 15), QPointF(4, 15)},
        {QPointF(15, 20), QPointF(15, 15), QPointF(20, 15)},
    }};
    const qreal unit = box.width() / 24;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Line& line : exit ? leave : enter) {
        QPolygonF points;
        for (const QPointF& point : line)
            points.append(box.topLeft() + point * unit);
        painter.drawPolyline(points);
    }
    painter.restore();
}

MivoIconButton* readerZenButton(const QString& label, std::function<void()> onTap,
                                QWidget* parent) {
    auto* button = new MivoIconButton(MivoIcon{}, label, parent);
    button->setDiameter(44);
    button->setIconSize(22);
    button->setIconColor(MivoColors::muted);
    button->setCustomIcon([](QPainter& painter, const QRectF& box, const QColor& color) {
        paintZenIcon(painter, box, color, false);
    });
    // Has to come before onTap is moved from. Without a handler the button is shown disabled.
    button->setEnabled(bool(onTap));
    if (onTap)
        QObject::connect(button, &MivoPressable::tapped, button, std::move(onTap));
    return button;
}

MivoIconButton* readerZenExit(const QString& label, std::function<void()> onTap, QWidget* parent) {
    auto* button = new MivoIconButton(MivoIcon{}, label, parent);
    button->setDiameter(40);
    button->setIconSize(20);
    button->setFill(MivoColors::surface);
    button->setIconColor(MivoColors::text);
    button->setCustomIcon([](QPainter& painter, const QRectF& box, const QColor& color) {
        paintZenIcon(painter, box, color, true);
    });
    auto* opacity = new QGraphicsOpacityEffect(button);
    opacity->setOpacity(0.6);
    // The button takes ownership of the effect.
    button->setGraphicsEffect(opacity);
    if (onTap)
        QObject::connect(button, &MivoPressable::tapped, button, std::move(onTap));
    return button;
}

namespace {

// Keeps a child 8 px from the top and right edges of its parent as the parent resizes.
class ZenExitPlacer : public QObject {
public:
    // The name by which placeZenExit finds an existing placer.
    static constexpr char name[] = "zenExitPlacer";

    explicit ZenExitPlacer(MivoIconButton* exit)
        : QObject(exit)
        , _exit(exit) {
        setObjectName(QString::fromLatin1(name));
        // Needs a parent, which placeZenExit checks beforehand. The placer is a child of the
        // button and goes away with it.
        exit->parentWidget()->installEventFilter(this);
        place();
    }

    void place() {
        QWidget* host = _exit->parentWidget();
        _exit->resize(_exit->sizeHint());
        // A button 40 px wide in a host of 400 px lands at x = 352.
        _exit->move(host->width() - _exit->width() - 8, 8);
        _exit->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _exit->parentWidget() && event->type() == QEvent::Resize)
            place();
        // The event is only observed; the host still has to handle its own resize.
        return false;
    }

private:
    MivoIconButton* _exit;
};

} // namespace

void placeZenExit(MivoIconButton* exit) {
    if (!exit->parentWidget())
        return;
    // One placer per button: placing it again only moves it.
    if (QObject* placer = exit->findChild<QObject*>(QString::fromLatin1(ZenExitPlacer::name),
                                                    Qt::FindDirectChildrenOnly))
        static_cast<ZenExitPlacer*>(placer)->place();
    else
        new ZenExitPlacer(exit);
}

// Both functions must be set. `landing` is asked only after the change, and only if the focused
// widget was deleted or is no longer visible, or nothing had the focus; it may return null to
// leave the focus as it is.
void switchZenKeepingFocus(const std::function<void()>& change,
                           const std::function<QWidget*()>& landing) {
    // A QPointer, since the change may delete the widget; it then reads as null.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    change();
    if (!focused || focused->isHidden() || !focused->isVisible()) {
        if (QWidget* target = landing(); target && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace mivo
