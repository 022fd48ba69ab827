/*
 * Paints and measures the pieces exercises are built from: tiles, gap slots, point tags and answer
 * lines. ExerciseTile holds what the tile kinds share, namely the label, the size policy, the
 * action and the card; each kind adds its own text style, padding and marks. A tile's height is
 * measured by wrapping its text to the width left inside the padding, and painting wraps it again,
 * so both must use the same style and padding. Selection, result and pair colours are set from
 * outside and read when painting.
 */
#include "screens/lesson/exercise_tiles.h"

#include "l10n/app_strings.h"
#include "models/text_direction.h"
#include "screens/lesson/exercise_style.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace mivo {

namespace {

constexpr qreal tileRadius = 10;
constexpr qreal borderWidth = 2;

// Choice tiles.
constexpr qreal choicePaddingX = 16;
constexpr qreal choicePaddingY = 12;
// The least height of a choice tile's content: with the padding above and below, a tile is at
// least 34 + 2 * 12 = 58 high.
constexpr qreal choiceMinContent = 34;
constexpr qreal choiceIconSize = 20;
constexpr qreal choiceMarkSize = 22;
constexpr qreal choiceGap = 12;
constexpr qreal compactGap = 8;

// Word and match tiles.
constexpr qreal wordPaddingX = 14;
constexpr qreal wordPaddingY = 10;
constexpr qreal usedOpacity = 0.25;
constexpr qreal matchPaddingX = 12;
constexpr qreal matchPaddingY = 10;
constexpr qreal matchMinContent = 28;

// Gap slots.
constexpr int slotMinWidth = 84;
constexpr int slotMinHeight = 40;
constexpr qreal slotPaddingX = 12;
constexpr qreal slotRule = 2;

// The point tag.
constexpr qreal tagPaddingX = 8;
constexpr qreal tagPaddingY = 2;
constexpr qreal tagRadius = 8;

constexpr qreal lineRule = 1.5;

// Sizes are rounded up, since a width rounded down could make a text wrap that fits on one line:
// 60.2 becomes 61.
int up(qreal value) {
    return int(std::ceil(value));
}

// Lays the top colour over the bottom one by the top's alpha and keeps the bottom's alpha. A red
// of 1 at alpha 0.25 over a red of 0 gives 0.25. The result is a single colour, so the card is
// filled once.
QColor blended(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), bottom.alphaF());
}

// The height a text takes in the width.
qreal textHeight(const QString& text, const MivoTextStyle& style, Qt::LayoutDirection direction,
                 qreal width) {
    MivoTextPainter painter(text, style, direction);
    // Callers subtract their padding without a check, so a very narrow tile can ask for a negative
    // width; it is raised to 1 here.
    return painter.layout(std::max<qreal>(width, 1)).height();
}

qreal textWidth(const QString& text, const MivoTextStyle& style, Qt::LayoutDirection direction) {
    return MivoTextPainter(text, style, direction).naturalWidth();
}

// Paints the text centred in the box, wrapped to its width.
void paintCentred(QPainter& painter, const QString& text, const MivoTextStyle& style,
                  Qt::LayoutDirection direction, const QRectF& box) {
    MivoTextPainter lines(text, style, direction);
    // The layout comes first because the wrapped height is needed to centre the text. A text
    // taller than the box starts above it by half the excess.
    const QSizeF size = lines.layout(std::max<qreal>(box.width(), 1));
    lines.paintIn(
        painter,
        QRectF(box.left(), box.center().y() - size.height() / 2, box.width(), size.height()),
        Qt::AlignHCenter | Qt::AlignTop, direction);
}

} // namespace

// ExerciseText

ExerciseText::ExerciseText(QString text, MivoTextStyle style, Qt::LayoutDirection direction,
                           Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , _text(std::move(text))
    , _style(std::move(style))
    , _direction(direction)
    , _alignment(alignment) {
    // Qt's layouts ask an item for heightForWidth only when its size policy says so; without the
    // flag a wrapped text would get the height of its size hint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text is painted and not held by a label, so assistive tools learn it only from this
    // name.
    setAccessibleName(_text);
}

MivoTextPainter ExerciseText::_painter() const {
    return MivoTextPainter(_text, _style, _direction);
}

QSize ExerciseText::sizeHint() const {
    const MivoTextPainter painter = _painter();
    // The height is asked for the rounded width, so that hint and height belong to the same line
    // breaks.
    const int width = up(painter.naturalWidth());
    return {width, heightForWidth(width)};
}

// A minimum width of 0 lets a layout narrow the text as far as it likes; the text then wraps.
QSize ExerciseText::minimumSizeHint() const {
    return {0, up(_style.lineBoxHeight())};
}

int ExerciseText::heightForWidth(int width) const {
    return up(textHeight(_text, _style, _direction, width));
}

void ExerciseText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MivoTextPainter text = _painter();
    const QSizeF size = text.layout(width());
    const qreal top = (height() - size.height()) / 2;
    // AlignLeft and AlignRight normally swap in a right-to-left text. AlignAbsolute stops that, so
    // this case works out the left edge by itself; anything but AlignRight starts at 0.
    if (_alignment & Qt::AlignAbsolute) {
        // Left or right of the widget, whatever the direction.
        const qreal left = (_alignment & Qt::AlignRight) ? width() - size.width() : 0;
        text.paint(painter, QPointF(left, top));
    } else {
        // Vertical flags are masked out because the box already has the text's own height and is
        // centred in the widget.
        text.paintIn(painter, QRectF(0, top, width(), size.height()),
                     (_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, _direction);
    }
}

// ExerciseTile

ExerciseTile::ExerciseTile(const QString& text, QWidget* parent)
    : MivoPressable(parent) {
    setLabel(text);
    setBorderRadius(MivoCorners::all(tileRadius));
    // Fixed keeps a tile at the height of its text when the layout has room to spare, while the
    // width may still change.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refreshPressState();
}

void ExerciseTile::setAction(bool action) {
    if (action == _action)
        return;
    // A word just sent to a gap by the keyboard hands the focus on rather than dropping it.
    if (!action && hasFocus())
        focusNextPrevChild(true);
    _action = action;
    refreshPressState();
    update();
}

void ExerciseTile::paintCard(QPainter& painter, const MivoPressState& state, const QColor& fill,
                             const std::optional<QColor>& border) const {
    const QColor shown = state.active() ? blended(MivoColors::hoveredCard, fill) : fill;
    // A pen is drawn centred on its path, so half of the 2 px border would fall outside the
    // widget. Moving the path in by 1 keeps it whole, and the path's radius of 9 leaves the outer
    // edge at 10.
    const qreal inset = border ? borderWidth / 2 : 0;
    painter.setPen(border ? QPen(*border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(shown);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                            tileRadius - inset, tileRadius - inset);
}

// ChoiceTile

ChoiceTile::ChoiceTile(const QString& text, bool multi, bool compact, std::optional<MivoIcon> icon,
                       QWidget* parent)
    : ExerciseTile(text, parent)
    , _multi(multi)
    , _compact(compact)
    , _icon(icon) {
    // Heard as the exam's rows are: radio buttons, or check boxes where several may be chosen.
    setAccessibleRole(multi ? QAccessible::CheckBox : QAccessible::RadioButton);
    // setSelected passes the marks on only when the selection changes, so the starting state has
    // to be given here.
    setCheckedMark(false);
    setSelectedMark(false);
}

void ChoiceTile::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    setCheckedMark(selected);
    setSelectedMark(selected);
    update();
    updateGeometry(); // the weight of the text changes with it
}

void ChoiceTile::setResultColor(std::optional<QColor> color) {
    if (color == _result)
        return;
    _result = color;
    update();
}

// A result colour set on an unselected tile has no effect until the tile is selected. A selected
// tile shows the result colour, or the chosen colour while there is none.
std::optional<QColor> ChoiceTile::accent() const {
    if (!_selected)
        return std::nullopt;
    return _result.value_or(ExerciseColors::chosen);
}

// A text without letters, such as a number, follows the direction of the tile's surroundings.
Qt::LayoutDirection ChoiceTile::_direction() const {
    return textDirectionOf(text(), layoutDirection());
}

// Only the interface face grows heavier with the selection; a left-to-right text in a tile that is
// not compact has the same style either way.
MivoTextStyle ChoiceTile::_style() const {
    if (_compact || _direction() == Qt::RightToLeft)
        return MivoText::body().withSize(17).withWeight(_selected ? QFont::DemiBold
                                                                  : QFont::Medium);
    return mivoTarget(19);
}

// Where several may be chosen, an empty square shows before the choice too. A single choice has a
// mark only once selected, and a compact tile has none.
std::optional<MivoIcon> ChoiceTile::_mark() const {
    if (_compact)
        return std::nullopt;
    if (_selected)
        return _multi ? MivoIcon::squareCheck : MivoIcon::circleDot;
    if (_multi)
        return MivoIcon::square;
    return std::nullopt;
}

// The room left for the text. A tile 300 wide with an icon leaves 300 - 32 - 32 - 34 = 202, or 300
// - 32 - 28 = 240 when compact.
qreal ChoiceTile::_textWidth(qreal width) const {
    qreal room = width - 2 * choicePaddingX;
    if (_icon)
        room -= choiceIconSize + (_compact ? compactGap : choiceGap);
    if (!_compact)
        room -= choiceGap + choiceMarkSize; // the mark's place is kept, shown or not
    return std::max<qreal>(room, 1);
}

// Adds up the same parts that _textWidth takes away, so a tile at its hinted width keeps its text
// unwrapped. A text 100 wide without an icon gives 32 + 100 + 34 = 166. A part added to one must
// be added to the other.
QSize ChoiceTile::sizeHint() const {
    qreal width = 2 * choicePaddingX + textWidth(text(), _style(), _direction());
    if (_icon)
        width += choiceIconSize + (_compact ? compactGap : choiceGap);
    if (!_compact)
        width += choiceGap + choiceMarkSize;
    return {up(width), heightForWidth(up(width))};
}

int ChoiceTile::heightForWidth(int width) const {
    // A text 24 high is lifted to the minimum and gives 58; one 50 high gives 74.
    const qreal text = textHeight(this->text(), _style(), _direction(), _textWidth(width));
    return up(std::max(text, choiceMinContent) + 2 * choicePaddingY);
}

void ChoiceTile::paintContent(QPainter& painter, const MivoPressState& state) {
    const std::optional<QColor> accentColor = accent();
    paintCard(painter, state, ExerciseColors::tile, accentColor);

    const Qt::LayoutDirection direction = _direction();
    const QRectF inner =
        QRectF(rect()).adjusted(choicePaddingX, choicePaddingY, -choicePaddingX, -choicePaddingY);
    const QColor iconColor = accentColor.value_or(MivoColors::muted);
    MivoTextPainter label(text(), _style(), direction);
    // The text is wrapped to the width that heightForWidth used, so it fills the height the tile
    // was given.
    const QSizeF size = label.layout(_textWidth(width()));
    const qreal iconPart = _icon ? choiceIconSize + (_compact ? compactGap : choiceGap) : 0;

    if (_compact) {
        // Icon and text centred together.
        const qreal rowWidth = iconPart + size.width();
        const QRectF row =
            mivoPlaced(inner, QSizeF(rowWidth, inner.height()), Qt::AlignHCenter, direction);
        QRectF iconBox(row.left(), row.top(), choiceIconSize, row.height());
        QRectF textBox(row.left() + iconPart, row.center().y() - size.height() / 2, size.width(),
                       size.height());
        // The boxes are set out from left to right and change sides here. With an icon and a text
        // 100 wide the row is 128: the icon moves from 0 to 108 and the text from 28 to 0.
        if (direction == Qt::RightToLeft) {
            iconBox.moveRight(row.right());
            textBox.moveLeft(row.left());
        }
        if (_icon)
            MivoIconPainter::paint(painter, iconBox, *_icon, choiceIconSize, iconColor, direction);
        label.paint(painter, textBox.topLeft());
        return;
    }

    // Icon, text and mark from the start side of the text's direction.
    const QRectF logicalIcon(inner.left(), inner.top(), choiceIconSize, inner.height());
    // The box spans all the room for the text and not just its measured width, so a short text can
    // stand at the start side.
    const QRectF logicalText(inner.left() + iconPart, inner.center().y() - size.height() / 2,
                             _textWidth(width()), size.height());
    // The mark is placed from the far edge, whatever the length of the text, so the marks of
    // equally wide tiles in one direction line up.
    const QRectF logicalMark(inner.right() - choiceMarkSize, inner.top(), choiceMarkSize,
                             inner.height());
    if (_icon) {
        MivoIconPainter::paint(painter, mivoMirrored(logicalIcon, inner, direction), *_icon,
                               choiceIconSize, iconColor, direction);
    }
    label.paintIn(painter, mivoMirrored(logicalText, inner, direction),
                  Qt::AlignLeading | Qt::AlignTop, direction);
    if (const std::optional<MivoIcon> mark = _mark()) {
        MivoIconPainter::paint(painter, mivoMirrored(logicalMark, inner, direction), *mark,
                               choiceMarkSize, accentColor.value_or(MivoColors::muted), direction);
    }
}

// WordTile

WordTile::WordTile(const QString& text, bool placed, QWidget* parent)
    : ExerciseTile(text, parent)
    , _placed(placed) {
    _describe();
}

// A word can stand both in the bank and in the sentence under the same label; the description
// tells the two apart.
void WordTile::_describe() {
    setAccessibleDescription(AppStrings::of(this).text(_placed ? QStringLiteral("wordInSentence")
                                                               : QStringLiteral("wordInBank")));
}

void WordTile::changeEvent(QEvent* event) {
    // The tiles are made before the view joins the page: the page's language arrives later.
    if (event->type() == QEvent::LocaleChange)
        _describe();
    ExerciseTile::changeEvent(event);
}

void WordTile::setText(const QString& text) {
    if (text == this->text())
        return;
    setLabel(text);
    // The width follows the word, so the layout has to ask for the size again.
    updateGeometry();
}

// Changes the look only; whether the tile can be pressed is set separately with setAction.
void WordTile::setUsed(bool used) {
    if (used == _used)
        return;
    _used = used;
    update();
}

MivoTextStyle WordTile::_style() const {
    // The surrounding direction is not passed as a fallback here, unlike in the choice and match
    // tiles, so a word without letters looks the same in every interface language. Measuring and
    // painting below read the direction in the same way.
    if (textDirectionOf(text()) == Qt::LeftToRight)
        return mivoTarget(19);
    return MivoText::body().withSize(17).withLineHeight(1.4);
}

QSize WordTile::sizeHint() const {
    const int width = up(textWidth(text(), _style(), textDirectionOf(text())) + 2 * wordPaddingX);
    return {width, heightForWidth(width)};
}

int WordTile::heightForWidth(int width) const {
    return up(textHeight(text(), _style(), textDirectionOf(text()), width - 2 * wordPaddingX) +
              2 * wordPaddingY);
}

void WordTile::paintContent(QPainter& painter, const MivoPressState& state) {
    // Set before anything is drawn, so that card and word fade together.
    if (_used)
        painter.setOpacity(usedOpacity);
    paintCard(painter, state, _placed ? ExerciseColors::tileMarked : ExerciseColors::tile,
              _placed ? std::optional<QColor>(ExerciseColors::chosen) : std::nullopt);
    // Only the sides are padded: the word is centred over the full height, which includes the
    // vertical padding that heightForWidth added.
    paintCentred(painter, text(), _style(), textDirectionOf(text()),
                 QRectF(rect()).adjusted(wordPaddingX, 0, -wordPaddingX, 0));
}

// MatchTile

MatchTile::MatchTile(const QString& text, QWidget* parent)
    : ExerciseTile(text, parent) {
    setSelectedMark(false);
}

void MatchTile::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    setSelectedMark(selected);
    update();
}

// The pair's colour is handed in from outside; the tile does not know which tile it is matched
// with.
void MatchTile::setPairColor(std::optional<QColor> color) {
    if (color == _pairColor)
        return;
    _pairColor = color;
    update();
}

MivoTextStyle MatchTile::_style() const {
    // This direction has to be read with the same fallback as in measuring and painting, or style
    // and direction could disagree for a text without letters.
    if (textDirectionOf(text(), layoutDirection()) == Qt::LeftToRight)
        return mivoTarget(18);
    return MivoText::body().withSize(16).withLineHeight(1.5);
}

QSize MatchTile::sizeHint() const {
    const int width = up(textWidth(text(), _style(), textDirectionOf(text(), layoutDirection())) +
                         2 * matchPaddingX);
    return {width, heightForWidth(width)};
}

int MatchTile::heightForWidth(int width) const {
    const qreal text =
        textHeight(this->text(), _style(), textDirectionOf(this->text(), layoutDirection()),
                   width - 2 * matchPaddingX);
    // A text 22 high is lifted to 28 and gives a tile 48 high, so short texts of either style get
    // equal tiles.
    return up(std::max(text, matchMinContent) + 2 * matchPaddingY);
}

void MatchTile::paintContent(QPainter& painter, const MivoPressState& state) {
    std::optional<QColor> border = _pairColor;
    // The selection takes the border over from the pair's colour, while the fill below still shows
    // that the tile is matched.
    if (_selected)
        border = MivoColors::text;
    paintCard(painter, state, _pairColor ? ExerciseColors::tileMarked : ExerciseColors::tile,
              border);
    paintCentred(painter, text(), _style(), textDirectionOf(text(), layoutDirection()),
                 QRectF(rect()).adjusted(matchPaddingX, 0, -matchPaddingX, 0));
}

// GapSlot

GapSlot::GapSlot(int number, QWidget* parent)
    : MivoPressable(parent)
    , _number(number) {
    setMinimumSize(slotMinWidth, slotMinHeight);
    // With both directions fixed, a layout gives the slot exactly its size hint, which grows with
    // the word.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBorderRadius(MivoCorners::all(6));
    refreshPressState();
    _name();
}

void GapSlot::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    // The label contains the word, so it is made again after _text has changed.
    _name();
    updateGeometry();
    update();
}

// The label names the gap by its number, and by its word once filled. It is not what the slot
// shows: paintContent draws _text alone.
void GapSlot::_name() {
    const AppStrings strings = AppStrings::of(this);
    setLabel(
        _text.isEmpty()
            ? strings.text(QStringLiteral("gapNumbered"), {{QStringLiteral("number"), _number}})
            : strings.text(QStringLiteral("gapFilled"),
                           {{QStringLiteral("number"), _number}, {QStringLiteral("word"), _text}}));
}

void GapSlot::changeEvent(QEvent* event) {
    // The label was made in the language known at construction and has to be made again when the
    // locale changes.
    if (event->type() == QEvent::LocaleChange)
        _name();
    MivoPressable::changeEvent(event);
}

void GapSlot::setAction(bool action) {
    if (action == _action)
        return;
    // No repaint is asked for here, since paintContent draws the same with or without an action.
    _action = action;
    refreshPressState();
}

void GapSlot::setResultColor(std::optional<QColor> color) {
    if (color == _result)
        return;
    _result = color;
    update();
}

QColor GapSlot::ruleColor() const {
    return _result.value_or(ExerciseColors::right);
}

MivoTextStyle GapSlot::_style() const {
    if (textDirectionOf(_text) == Qt::LeftToRight)
        return mivoTarget(20);
    return MivoText::body().withSize(18);
}

// A word 40 wide needs 64 and gets the minimum of 84; one 100 wide gets 124. The height does not
// depend on the word, so filling a gap does not change the height of its line.
QSize GapSlot::sizeHint() const {
    const int width = up(textWidth(_text, _style(), textDirectionOf(_text)) + 2 * slotPaddingX);
    return {std::max(width, slotMinWidth), slotMinHeight};
}

void GapSlot::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // An empty gap is only its rule. The card behind a word ends 2 px above the bottom, where the
    // rule lies, and the word is centred in that shorter box.
    if (!_text.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ExerciseColors::tile);
        painter.drawRoundedRect(box.adjusted(0, 0, 0, -slotRule), 6, 6);
        paintCentred(painter, _text, _style(), textDirectionOf(_text),
                     box.adjusted(slotPaddingX, 0, -slotPaddingX, -slotRule));
    }
    painter.fillRect(QRectF(0, box.height() - slotRule, box.width(), slotRule), ruleColor());
}

// PointTag

PointTag::PointTag(int points, QWidget* parent)
    : QWidget(parent)
    , _points(points) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString PointTag::text() const {
    const AppStrings strings = AppStrings::of(this);
    // Only exactly 1 takes the singular; 0 goes with the plural.
    if (_points == 1)
        return strings.text(QStringLiteral("pointSingular"), {{QStringLiteral("points"), 1}});
    return strings.text(QStringLiteral("pointsPlural"), {{QStringLiteral("points"), _points}});
}

QSize PointTag::sizeHint() const {
    // paintEvent must use this same style and padding, or the text would wrap or stand off centre
    // in the tag.
    const MivoTextStyle style = MivoText::caption().withWeight(QFont::DemiBold);
    return {up(textWidth(text(), style, layoutDirection()) + 2 * tagPaddingX),
            up(style.lineBoxHeight() + 2 * tagPaddingY)};
}

void PointTag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ExerciseColors::tile);
    painter.drawRoundedRect(rect(), tagRadius, tagRadius);
    paintCentred(painter, text(), MivoText::caption().withWeight(QFont::DemiBold),
                 layoutDirection(), QRectF(rect()).adjusted(tagPaddingX, 0, -tagPaddingX, 0));
}

void PointTag::changeEvent(QEvent* event) {
    // The text is looked up anew for each paint and size hint, so nothing has to be stored; only
    // the layout must learn that the width may differ.
    if (event->type() == QEvent::LocaleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

// AnswerLine

AnswerLine::AnswerLine(QWidget* parent)
    : QWidget(parent)
    , _rule(MivoColors::line) {}

// The hint is kept even while it is not shown, so text and visibility can be set in either order.
void AnswerLine::setHint(const QString& hint) {
    _hint = hint;
    update();
}

void AnswerLine::setHintShown(bool shown) {
    if (shown == _hintShown)
        return;
    _hintShown = shown;
    update();
}

void AnswerLine::setRuleColor(const QColor& color) {
    if (color == _rule)
        return;
    _rule = color;
    update();
}

void AnswerLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rule is drawn before the early return, because the line is there with or without a hint.
    painter.fillRect(QRectF(0, height() - lineRule, width(), lineRule), _rule);
    if (!_hintShown || _hint.isEmpty())
        return;
    // At the right edge for a right-to-left hint and at the left edge otherwise.
    const Qt::LayoutDirection direction = textDirectionOf(_hint, layoutDirection());
    MivoTextPainter hint(_hint, MivoText::small(), direction);
    const QSizeF size = hint.layout(width());
    const qreal left = direction == Qt::RightToLeft ? width() - size.width() : 0;
    hint.paint(painter, QPointF(left, (height() - lineRule - size.height()) / 2));
}

} // namespace mivo
