/*
 * Draws one settings row by hand and keeps its background, size and label in step with a
 * replaceable set of inputs. Setting inputs or a change in the press state leads to _restyle(),
 * which gives the animated fill a new target; painting reads the fill's current value. The painter
 * first reserves places for the glyph, text, end text and chevron, then draws into them, so that
 * one sequence serves both reading directions.
 */
#include "screens/account_setting_row.h"

#include "ui/kit/mivo_chevron.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// The least height of a row, whatever its text needs.
constexpr int leastHeight = 56;
constexpr qreal padding = 16;
constexpr qreal verticalPadding = 10;
constexpr qreal radius = 14;
constexpr qreal iconSize = 22;
constexpr qreal iconGap = 14;
constexpr qreal trailingGap = 12;
constexpr qreal chevronGap = 6;
constexpr qreal chevronSize = 18;
constexpr qreal subtitleGap = 2;

MivoTextStyle titleStyle(bool destructive) {
    return MivoText::body()
        .withWeight(QFont::Bold)
        .withColor(destructive ? MivoColors::fieldError : MivoColors::text);
}

MivoTextStyle subtitleStyle() {
    return MivoText::small().withColor(MivoColors::muted);
}

MivoTextStyle trailingStyle(bool highlighted) {
    return MivoText::small().withColor(highlighted ? MivoColors::blueLight : MivoColors::muted);
}

// One line, cut with an ellipsis when it does not fit.
MivoTextPainter oneLine(const QString& text, const MivoTextStyle& style,
                        Qt::LayoutDirection direction) {
    MivoTextPainter painter(text, style, direction);
    painter.setMaxLines(1);
    painter.setEllipsis(true);
    return painter;
}

} // namespace

AccountSettingRow::AccountSettingRow(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _inputs(std::move(inputs))
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    // The label is set here and again in setInputs, so that the accessible title follows the
    // painted one.
    setLabel(_inputs.title);
    setBorderRadius(MivoCorners::all(radius));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &MivoPressable::pressStateChanged, this, &AccountSettingRow::_restyle);
    _restyle();
}

void AccountSettingRow::setInputs(Inputs inputs) {
    // Compared before the old inputs are overwritten. Only the presence of a subtitle affects the
    // height, so a changed title or end text needs a repaint but no new layout.
    const bool heightChanges = inputs.subtitle.has_value() != _inputs.subtitle.has_value();
    _inputs = std::move(inputs);
    setLabel(_inputs.title);
    // Must follow the new inputs, since acceptsTaps() reads the enabled flag from them, and
    // precede _restyle(), which reads the press state.
    refreshPressState();
    _restyle();
    if (heightChanges)
        updateGeometry();
    update();
}

// The height comes from the text lines plus 10 above and below, but is at least 56. Text 30 high
// needs 50 and gets 56; text 45.5 high needs 65.5 and gets 66.
QSize AccountSettingRow::sizeHint() const {
    qreal text = titleStyle(false).lineBoxHeight();
    if (_inputs.subtitle)
        text += subtitleGap + subtitleStyle().lineBoxHeight();
    return QSize(320, std::max(leastHeight, int(std::ceil(text + 2 * verticalPadding))));
}

void AccountSettingRow::_restyle() {
    // An active press state wins over the highlight, so a highlighted row also answers to touch.
    // At rest, a row without highlight lets the card show through.
    QColor fill = Qt::transparent;
    if (pressState().active())
        fill = _inputs.destructive ? MivoColors::dangerFill : MivoColors::raised;
    else if (_inputs.highlighted)
        fill = MivoColors::blueDeep;
    _fill->setTarget(fill);
}

void AccountSettingRow::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF inner = QRectF(rect()).adjusted(padding, 0, -padding, 0);
    std::optional<MivoTextPainter> trailing;
    if (_inputs.trailing)
        trailing.emplace(oneLine(*_inputs.trailing, trailingStyle(_inputs.highlighted), direction));

    // The parts are added in reading order and place() returns a rectangle for each. The indices
    // from add() are kept because the end text and the chevron may be missing.
    MivoRow row;
    const int icon = row.add(iconSize);
    row.addGap(iconGap);
    // Asks for the whole inner width and shrinks to what the other parts leave over.
    const int text = row.addShrinking(inner.width());
    int end = -1;
    // In a row 400 wide the inner width is 368, so the end text gets at most 147.2 and is cut with
    // an ellipsis beyond that.
    if (trailing) {
        row.addGap(trailingGap);
        // At most 40 % of the row, so that the title keeps its room.
        end = row.add(std::min(trailing->naturalWidth(), inner.width() * 0.4));
    }
    int chevron = -1;
    if (!_inputs.destructive) {
        row.addGap(chevronGap);
        chevron = row.add(chevronSize);
    }
    const QList<QRectF> places = row.place(inner, Qt::AlignLeading, direction);

    const QColor iconColor = _inputs.destructive   ? MivoColors::fieldError
                             : _inputs.highlighted ? MivoColors::gold
                                                   : MivoColors::muted;
    MivoIconPainter::paint(painter, places[icon], _inputs.icon, iconSize, iconColor, direction);

    MivoTextPainter title = oneLine(_inputs.title, titleStyle(_inputs.destructive), direction);
    if (_inputs.subtitle) {
        MivoTextPainter subtitle = oneLine(*_inputs.subtitle, subtitleStyle(), direction);
        const qreal titleHeight = titleStyle(false).lineBoxHeight();
        // Title and subtitle are centred as one block. With line heights of 24 and 18 the block is
        // 44 high; in a row of 64 the title spans 10 to 34 and the subtitle 36 to 54.
        const qreal block = titleHeight + subtitleGap + subtitleStyle().lineBoxHeight();
        QRectF box = places[text];
        // setTop keeps the bottom edge where it was, so the height has to be set after it.
        box.setTop(box.center().y() - block / 2);
        box.setHeight(titleHeight);
        title.paintIn(painter, box, Qt::AlignLeading | Qt::AlignVCenter, direction);
        box.moveTop(box.bottom() + subtitleGap);
        box.setHeight(subtitleStyle().lineBoxHeight());
        subtitle.paintIn(painter, box, Qt::AlignLeading | Qt::AlignVCenter, direction);
    } else {
        title.paintIn(painter, places[text], Qt::AlignLeading | Qt::AlignVCenter, direction);
    }
    if (trailing)
        trailing->paintIn(painter, places[end], Qt::AlignTrailing | Qt::AlignVCenter, direction);
    // The index stays -1 on destructive rows, which reserve no place for a chevron.
    if (chevron >= 0)
        MivoIconPainter::paint(painter, places[chevron], MivoChevron::forward(direction),
                               chevronSize, MivoColors::muted);
}

} // namespace mivo
