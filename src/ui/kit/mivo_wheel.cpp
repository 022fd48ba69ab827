#include "ui/kit/mivo_wheel.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/kit/mivo_wheel_accessible.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTransform>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace mivo {

namespace {

constexpr int snapDuration = 200;
constexpr int stepDuration = 150;

} // namespace

MivoWheel::MivoWheel(QWidget* parent)
    : QWidget(parent)
    , _glider(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _glider->setEasingCurve(QEasingCurve::OutCubic);
    connect(_glider, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _moveTo(value.toReal(), true); });
    connect(_glider, &QVariantAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped && std::exchange(_reportEnd, false))
                    emit animationEnded();
            });
    installAccessibleNode<MivoWheel, MivoWheelAccessible>();
    connect(this, &MivoWheel::selectedItemChanged, this, &MivoWheel::_announceItem);
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            &MivoWheel::_updateFocusRing);
}

MivoWheel::~MivoWheel() {
    delete _ring;
}

QString MivoWheel::selectedLabel() const {
    return count() > 0 ? _labels[selectedItem()] : QString();
}

bool MivoWheel::isFocusRingShown() const {
    return _ring != nullptr;
}

void MivoWheel::_updateFocusRing() {
    const bool shown = hasFocus() && MivoFocusHighlight::keyboard() && parentWidget();
    if (shown && !_ring)
        _ring = new MivoFocusRing(this, MivoCorners::all(10));
    else if (!shown && _ring)
        delete _ring;
}

void MivoWheel::focusInEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusInEvent(event);
}

void MivoWheel::focusOutEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusOutEvent(event);
}

void MivoWheel::setItems(const QStringList& labels) {
    const QString shown = selectedLabel();
    _labels = labels;
    _selected = selectedItem();
    update();
    if (selectedLabel() != shown) // a day cut to the month's last one
        _announceItem();
}

void MivoWheel::_announceItem() {
    if (_numbered) {
        QAccessibleValueChangeEvent event(this, _valueBase + selectedItem());
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int MivoWheel::selectedItem() const {
    return std::clamp(int(std::lround(_offset / itemHeight)), 0, std::max(0, count() - 1));
}

qreal MivoWheel::_maxOffset() const {
    return _offsetOf(count() - 1);
}

qreal MivoWheel::_offsetOf(int index) const {
    return std::clamp(index, 0, std::max(0, count() - 1)) * qreal(itemHeight);
}

void MivoWheel::jumpToItem(int index) {
    _glider->stop();
    _moveTo(_offsetOf(index), false);
}

void MivoWheel::animateToItem(int index, int milliseconds) {
    _glide(_offsetOf(index), milliseconds, true);
}

void MivoWheel::_glide(qreal offset, int milliseconds, bool reportEnd) {
    _glider->stop(); // reports the end of an interrupted glide
    _reportEnd = reportEnd;
    if (MivoMotion::reduced() || !isVisible()) {
        _moveTo(offset, true);
        if (std::exchange(_reportEnd, false))
            emit animationEnded();
        return;
    }
    _glider->setDuration(milliseconds);
    _glider->setStartValue(_offset);
    _glider->setEndValue(offset);
    _glider->start();
}

void MivoWheel::_moveTo(qreal offset, bool notify) {
    _offset = offset;
    update();
    const int selected = selectedItem();
    if (selected == _selected)
        return;
    _selected = selected;
    if (notify)
        emit selectedItemChanged(selected);
}

void MivoWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = height() / 2.0;
    const qreal radius = diameterRatio * half;
    // The wheel shows the front of the drum up to where its outline meets the wheel's edges.
    const qreal edgeAngle = std::asin(1 / diameterRatio);
    const MivoTextStyle style = MivoText::body().withSize(18).withLineHeight(1.2);
    for (int i = 0; i < count(); ++i) {
        // The item's distance from the centre line on a flat list, turned into its angle on the
        // drum: rows beyond the centre turn away and shrink instead of sliding out flat.
        const qreal angle = (i * qreal(itemHeight) - _offset) / half * edgeAngle;
        if (std::abs(angle) >= std::numbers::pi / 2)
            continue;
        MivoTextPainter text(_labels[i], style, layoutDirection());
        const QSizeF size = text.layout(width());
        // The row's own plane, tilted by the angle on the drum's surface and seen in perspective
        // from in front of the drum: a point (x, y) of the row, from its centre, lies at
        // (x, r sin a + y cos a) at the depth r (1 - cos a) + y sin a.
        const qreal sine = std::sin(angle);
        const qreal cosine = std::cos(angle);
        const QTransform onDrum(1, 0, 0,                       //
                                0, cosine, perspective * sine, //
                                0, radius * sine, 1 + perspective * radius * (1 - cosine));
        painter.setTransform(onDrum * QTransform::fromTranslate(width() / 2.0, half));
        text.paint(painter, QPointF(-size.width() / 2, -size.height() / 2));
    }
}

void MivoWheel::mousePressEvent(QMouseEvent* event) {
    _glider->stop();
    _wheelRest = 0;
    _dragging = true;
    _dragStart = event->position().y();
    _offsetAtPress = _offset;
    event->accept();
}

void MivoWheel::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging)
        return;
    const qreal offset = _offsetAtPress - (event->position().y() - _dragStart);
    _moveTo(std::clamp(offset, 0.0, _maxOffset()), true);
}

void MivoWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (!std::exchange(_dragging, false))
        return;
    event->accept();
    _glide(_offsetOf(selectedItem()), snapDuration, false);
}

void MivoWheel::wheelEvent(QWheelEvent* event) {
    event->accept();
    // A trackpad reports pixels; a mouse wheel eighths of a degree, a notch at a time or, on a
    // high-resolution wheel, in small parts of one.
    const bool inPixels = !event->pixelDelta().isNull();
    const qreal delta = inPixels ? event->pixelDelta().y() : event->angleDelta().y();
    if (delta == 0)
        return;
    // A turn the other way, or another kind of input, starts afresh.
    if (inPixels != _wheelInPixels || (delta > 0) != (_wheelRest > 0))
        _wheelRest = 0;
    _wheelInPixels = inPixels;
    _wheelRest += delta;
    const qreal perItem = inPixels ? itemHeight : notch;
    const int items = int(_wheelRest / perItem); // towards zero: the rest waits for more
    if (items == 0)
        return;
    _wheelRest -= items * perItem;
    _step(-items); // turning the wheel away from oneself brings the earlier items
}

void MivoWheel::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0)
        return QWidget::keyPressEvent(event);
    _step(step);
}

void MivoWheel::_step(int items) {
    // Steps that follow each other faster than the glide count from the item it heads for.
    const qreal from =
        _glider->state() == QAbstractAnimation::Running ? _glider->endValue().toReal() : _offset;
    const int base = std::clamp(int(std::lround(from / itemHeight)), 0, std::max(0, count() - 1));
    _glide(_offsetOf(base + items), stepDuration, false);
}

} // namespace mivo
