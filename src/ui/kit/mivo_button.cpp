/*
 * Lays out and paints a labelled button on top of the pressable base. Each change of press state,
 * kind or loading ends in _restyle, which looks up the colours for the state and hands fill and
 * border to animated values; painting reads these back, while content colour and border width
 * switch at once. Measuring, painting and placing the spinner share one row description, so the
 * gap kept for the spinner matches where the spinner widget stands.
 */
#include "ui/kit/mivo_button.h"

#include "ui/kit/mivo_spinner.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int leastWidth = 64;
constexpr int spinnerSize = 18;
constexpr int spinnerGap = 10;
constexpr int iconSize = 20;
constexpr int iconGap = 8;

} // namespace

// The look of one kind in one press state.
struct MivoButton::Colors {
    QColor fill;
    QColor border; // transparent: none
    qreal borderWidth;
    QColor content;
};

MivoButton::MivoButton(const QString& label, MivoButtonKind kind, QWidget* parent)
    : MivoPressable(parent)
    , _kind(kind)
    , _fill(new MivoAnimatedValue(this, QColor()))
    , _border(new MivoAnimatedValue(this, QColor())) {
    setPressScale(0.98);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &MivoPressable::pressStateChanged, this, &MivoButton::_restyle);
    // Virtual calls in a constructor do not reach subclasses; the qualified name makes that plain.
    MivoButton::setLabel(label);
    // Sets the height and the corners, and through _restyle the first colours.
    setCompact(false);
}

MivoButton::Colors MivoButton::_colors(const MivoPressState& state) const {
    // Being disabled outranks the kind, which then only decides whether there is a fill.
    if (!state.enabled) {
        const QColor fill = _kind == MivoButtonKind::ghost ? Qt::transparent : MivoColors::raised;
        return {fill, Qt::transparent, 0, MivoColors::muted};
    }
    const bool active = state.active();
    switch (_kind) {
    case MivoButtonKind::primary:
        return {active ? MivoColors::blueHover : MivoColors::blue, Qt::transparent, 0,
                MivoColors::white};
    case MivoButtonKind::secondary:
        return {active ? MivoColors::raised : MivoColors::surface, MivoColors::line, 1,
                MivoColors::text};
    case MivoButtonKind::outline:
        return {active ? MivoColors::hoveredOutline : QColor(Qt::transparent), MivoColors::text,
                1.5, MivoColors::text};
    case MivoButtonKind::ghost:
        // Handled after the switch, so that the function returns a value on each path.
        break;
    }
    return {active ? MivoColors::blueDeep : QColor(Qt::transparent), Qt::transparent, 0,
            MivoColors::blueLight};
}

void MivoButton::_restyle() {
    const Colors colors = _colors(pressState());
    _fill->setTarget(colors.fill);
    _border->setTarget(colors.border);
    // The spinner is a widget with its own colour, so it has to be told; the label and icon get
    // theirs at the next paint.
    if (_spinner)
        _spinner->setColor(colors.content);
    // Needed besides the animations, since content colour and border width may change while both
    // targets stay the same.
    update();
}

void MivoButton::setLabel(const QString& label) {
    MivoPressable::setLabel(label);
    // The label's width is part of the size hint, so the layout has to ask again.
    updateGeometry();
}

void MivoButton::setKind(MivoButtonKind kind) {
    _kind = kind;
    _restyle();
}

void MivoButton::setIcon(std::optional<MivoIcon> icon) {
    _icon = icon;
    updateGeometry();
    update();
}

void MivoButton::setExpand(bool expand) {
    // Maximum lets the layout shrink the button but not widen it beyond its size hint.
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void MivoButton::setLoading(bool loading) {
    // Stored first, as acceptsTaps and _row both read it in the steps below. Repeating the same
    // value neither adds a second spinner nor deletes one twice.
    _loading = loading;
    if (loading && !_spinner) {
        _spinner = new MivoSpinner(spinnerSize, MivoColors::muted, this);
        _placeSpinner();
        // A child created after its parent was shown stays hidden until shown itself.
        _spinner->show();
    } else if (!loading && _spinner) {
        delete _spinner;
        _spinner = nullptr;
    }
    // The answer of acceptsTaps has just changed; the state must be current before _restyle picks
    // colours from it.
    refreshPressState();
    _restyle();
    updateGeometry();
}

void MivoButton::setCompact(bool compact) {
    _compact = compact;
    setBorderRadius(MivoCorners::all(compact ? 12 : 16));
    setFixedHeight(compact ? 40 : 56);
    updateGeometry();
    _restyle();
}

qreal MivoButton::_padding() const {
    return _compact ? 18 : 24;
}

MivoLabelRow MivoButton::_row(const QColor& content) const {
    MivoLabelRow row(label(), MivoText::button().withSize(_compact ? 14 : 15).withColor(content),
                     layoutDirection());
    // The spinner takes the icon's place. Both need 28 with their gaps (18 + 10 and 20 + 8), so a
    // button with an icon keeps its width while loading.
    if (_loading)
        row.setLead(spinnerSize, spinnerGap);
    else if (_icon)
        row.setIcon(*_icon, iconSize, iconGap);
    return row;
}

QRectF MivoButton::_contentBox() const {
    return QRectF(rect()).adjusted(_padding(), 0, -_padding(), 0);
}

void MivoButton::_placeSpinner() {
    if (_spinner)
        _spinner->setGeometry(
            _row(MivoColors::muted).leadRect(_contentBox(), Qt::AlignHCenter).toAlignedRect());
}

QSize MivoButton::sizeHint() const {
    const qreal width = _row(MivoColors::text).naturalWidth() + 2 * _padding();
    // Rounded up so that a fraction of a pixel doesn't cut the label: a row of 71.2 with padding
    // 24 on each side gives 120. The minimum height is the fixed one from setCompact.
    return {std::max(leastWidth, int(std::ceil(width))), minimumHeight()};
}

QSize MivoButton::minimumSizeHint() const {
    // Lets a tight layout squeeze the button below its label, which then ends in an ellipsis.
    return {leastWidth, minimumHeight()};
}

void MivoButton::resizeEvent(QResizeEvent* event) {
    _placeSpinner();
    MivoPressable::resizeEvent(event);
}

void MivoButton::changeEvent(QEvent* event) {
    // The row's lead changes sides with the direction, and the spinner has to follow without a
    // resize.
    if (event->type() == QEvent::LayoutDirectionChange)
        _placeSpinner();
    MivoPressable::changeEvent(event);
}

void MivoButton::paintContent(QPainter& painter, const MivoPressState& state) {
    const Colors colors = _colors(state);
    // Half the stroke lies outside its path; an outline of 1.5 is drawn 0.75 further in so that
    // the widget's edge doesn't cut it.
    const qreal inset = colors.borderWidth / 2;
    const QColor border = _border->value<QColor>();
    painter.setBrush(_fill->value<QColor>());
    // The width belongs to the new state while the colour is still moving, so a button that
    // becomes disabled drops its border at once.
    painter.setPen(colors.borderWidth > 0 && border.alpha() ? QPen(border, colors.borderWidth)
                                                            : QPen(Qt::NoPen));
    painter.drawPath(borderRadius().path(QRectF(rect()).adjusted(inset, inset, -inset, -inset)));
    _row(colors.content).paint(painter, _contentBox(), Qt::AlignHCenter);
}

} // namespace mivo
