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
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace mivo {

namespace {

constexpr qreal diameterRatio = 2.2;
constexpr qreal perspective = 0.003;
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
    connect(this, &MivoWheel::selectedItemChanged, this, [this] {
        QAccessibleValueChangeEvent event(this, _valueBase + selectedItem());
        QAccessible::updateAccessibility(&event);
    });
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
    if (selectedLabel() != shown) { // a day cut to the month's last one
        QAccessibleValueChangeEvent event(this, _valueBase + _selected);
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
    const qreal radius = diameterRatio * height() / 2;
    const qreal centre = height() / 2.0;
    const MivoTextStyle style = MivoText::body().withSize(18).withLineHeight(1.2);
    for (int i = 0; i < count(); ++i) {
        // The item's distance along the drum, turned into an angle.
        const qreal angle = (i * qreal(itemHeight) - _offset) / radius;
        if (std::abs(angle) >= std::numbers::pi / 2)
            continue;
        const qreal depth = radius * (1 - std::cos(angle));
        const qreal scale = 1 / (1 + perspective * depth);
        MivoTextPainter text(_labels[i], style, layoutDirection());
        const QSizeF size = text.layout(width());
        painter.save();
        painter.translate(width() / 2.0, centre + radius * std::sin(angle));
        painter.scale(scale, scale * std::cos(angle));
        text.paint(painter, QPointF(-size.width() / 2, -size.height() / 2));
        painter.restore();
    }
}

void MivoWheel::mousePressEvent(QMouseEvent* event) {
    _glider->stop();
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
    const int steps = event->angleDelta().y() / -120;
    if (steps != 0)
        _glide(_offsetOf(selectedItem() + steps), stepDuration, false);
    event->accept();
}

void MivoWheel::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0)
        return QWidget::keyPressEvent(event);
    _glide(_offsetOf(selectedItem() + step), stepDuration, false);
}

} // namespace mivo
