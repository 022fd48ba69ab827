/*
 * Paints a rounded, pressable row with an avatar and up to two lines of text, over a background
 * that follows hover and selection. New profile data is stored and a repaint requested; positions
 * are worked out afresh in each paint, left to right first and then mirrored for the layout
 * direction. Hover and selection both go through _retarget, which sets the fill's target colour,
 * and paintContent draws whatever value the fill has at that moment.
 */
#include "app/mivo_profile_entry.h"

#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "ui/kit/mivo_avatar.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal radius = 14;
// An entry 52 high leaves 52 - 2 * 8 = 36 inside, exactly avatarSize, so these values have to
// change together.
constexpr qreal padding = 8;
constexpr qreal avatarSize = 36;
constexpr qreal gap = 10;

MivoTextStyle nameStyle() {
    return MivoText::small()
        .withWeight(QFont::Bold)
        .withColor(MivoColors::text)
        .withLineHeight(1.4);
}

MivoTextStyle phoneStyle() {
    return MivoText::caption().withLineHeight(1.3);
}

// One line cut by an ellipsis at the start side of the box, from the top.
qreal paintLine(QPainter& painter, const QString& text, const MivoTextStyle& style,
                Qt::LayoutDirection textDirection, const QRectF& box,
                Qt::LayoutDirection boxDirection) {
    // The text's own direction orders its characters, while boxDirection alone picks the side it
    // stands on.
    MivoTextPainter line(text, style, textDirection);
    line.setMaxLines(1);
    line.setEllipsis(true);
    const QSizeF size = line.layout(box.width());
    line.paint(painter,
               mivoPlaced(box, size, Qt::AlignLeading | Qt::AlignTop, boxDirection).topLeft());
    return size.height();
}

} // namespace

MivoProfileEntry::MivoProfileEntry(QWidget* parent)
    : MivoPressable(parent)
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(entryHeight);
    setAccessibleRole(QAccessible::PageTab);
    setSelectedMark(false);
    connect(this, &MivoPressable::pressStateChanged, this, &MivoProfileEntry::_retarget);
}

void MivoProfileEntry::setProfile(const QString& title, std::optional<QString> initial,
                                  const QString& name, const QString& phone) {
    setLabel(spokenList(locale(), {title, name}));
    _initial = std::move(initial);
    _name = name;
    _phone = phone;
    update();
}

void MivoProfileEntry::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    setSelectedMark(selected);
    // A selection change is not a press state change, so the fill is retargeted here from the
    // current state.
    _retarget(pressState());
}

void MivoProfileEntry::_retarget(const MivoPressState& state) {
    // Selection wins over hover: a selected entry keeps its colour under the pointer.
    _fill->setTarget(_selected       ? MivoColors::selectedEntry
                     : state.hovered ? MivoColors::hoveredEntry
                                     : QColor(Qt::transparent));
}

void MivoProfileEntry::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF box = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    const QRectF avatar =
        mivoMirrored(QRectF(box.left(), box.top(), avatarSize, avatarSize), box, direction);
    MivoAvatar::paint(painter, avatar, _initial, this);

    // At the hinted width of 220 the box is 204 wide, leaving 204 - 36 - 10 = 158 for text.
    const QRectF lines = mivoMirrored(QRectF(box.left() + avatarSize + gap, box.top(),
                                             box.width() - avatarSize - gap, box.height()),
                                      box, direction);
    // Zero without a phone, so the name is centred alone.
    const qreal phoneHeight = _phone.isEmpty() ? 0 : phoneStyle().lineBoxHeight();
    // The lines stand centred beside the avatar.
    const qreal top =
        lines.top() + (lines.height() - nameStyle().lineBoxHeight() - phoneHeight) / 2;
    QRectF at(lines.left(), top, lines.width(), lines.bottom() - top);
    // setTop leaves the bottom edge in place, so the box shrinks to the space below the name.
    at.setTop(at.top() + paintLine(painter, _name, nameStyle(), directionOf(_name), at, direction));
    // Phone numbers read left to right in both interfaces.
    if (!_phone.isEmpty())
        paintLine(painter, _phone, phoneStyle(), Qt::LeftToRight, at, direction);
}

} // namespace mivo
