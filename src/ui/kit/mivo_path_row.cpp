/*
 * Lays out and paints a row with a round node on a vertical rail, a title over a subtitle, and a
 * pill or chip at the end edge. setInputs() stores the data, and sizes and painting are worked out
 * from it afresh on demand. heightForWidth() and paintContent() share _textBox(), so the height
 * asked for matches the text drawn. Geometry is written from the start edge and goes through
 * mivoMirrored() for the layout direction. The chip is a child widget with a geometry of its own,
 * so _placeChip() has to run again when the inputs, chip, size or direction change.
 */
#include "ui/kit/mivo_path_row.h"

#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "ui/kit/mivo_chip.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int leastHeight = 64;
constexpr qreal radius = 16;
// The node column, from the start edge; the rail runs through its centre.
constexpr qreal columnStart = 8;
constexpr qreal columnWidth = 44;
// Half of leastHeight, which centres the node in a row of the least height; in a taller row it
// stays near the top.
constexpr qreal nodeCentreY = 32;
constexpr qreal railWidth = 2;
// 8 + 44 + 12 = 64 px from the start edge.
constexpr qreal textStart = columnStart + columnWidth + 12;
constexpr qreal endPadding = 14;
constexpr qreal verticalPadding = 10;
constexpr qreal trailingGap = 12;
constexpr qreal pillHeight = 32;
constexpr qreal pillPadding = 14;

constexpr qreal nodeCentreX = columnStart + columnWidth / 2;

MivoLabelRow ctaRow(const QString& label, Qt::LayoutDirection direction) {
    return MivoLabelRow(label, MivoText::button().withSize(14).withColor(MivoColors::onGold),
                        direction);
}

} // namespace

MivoPathRow::MivoPathRow(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _hover(new MivoAnimatedValue(this, 0.0)) {
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Connected before setInputs(), whose refreshPressState() may already report a change.
    connect(this, &MivoPressable::pressStateChanged, this,
            [this](const MivoPressState& state) { _hover->setTarget(state.active() ? 1.0 : 0.0); });
    setInputs(std::move(inputs));
}

void MivoPathRow::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    setLabel(spokenSentences({_inputs.title, _inputs.subtitle}));
    // acceptsTaps() reads the stored inputs, so they have to be in place before the press state is
    // refreshed.
    refreshPressState();
    _placeChip();
    updateGeometry();
    update();
}

void MivoPathRow::setChip(MivoChip* chip) {
    delete _chip;
    _chip = chip;
    if (chip) {
        // setParent() hides a widget, so _placeChip() below has to show the chip again, which it
        // does only without a call to action.
        chip->setParent(this);
        // Mouse events pass through to the row, so a click on the chip presses the row.
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _placeChip();
    updateGeometry();
    update();
}

// Switches the warm fill, the larger title and the gold subtitle together.
bool MivoPathRow::_highlighted() const {
    return _inputs.state == MivoPathState::current && !_inputs.side;
}

MivoTextPainter MivoPathRow::_title() const {
    const bool dimmed =
        _inputs.state == MivoPathState::locked || _inputs.state == MivoPathState::skipped;
    const QString text = displayTitle(_inputs.title, layoutDirection());
    MivoTextPainter title(text,
                          MivoText::bodyStrong()
                              .withSize(_highlighted() ? 16 : 15)
                              .withLineHeight(1.5)
                              .withColor(dimmed ? MivoColors::muted : MivoColors::text),
                          directionOf(text, layoutDirection()));
    title.setMaxLines(2);
    title.setEllipsis(true);
    return title;
}

MivoTextPainter MivoPathRow::_subtitle() const {
    MivoTextPainter subtitle = MivoTextPainter::directed(
        _inputs.subtitle,
        MivoText::caption().withColor(_highlighted() ? MivoColors::goldText : MivoColors::muted));
    subtitle.setMaxLines(1);
    subtitle.setEllipsis(true);
    return subtitle;
}

qreal MivoPathRow::_trailingWidth() const {
    // The call to action wins over the chip, which _placeChip() hides in that case. A label 60 px
    // wide takes 60 + 28 + 12 = 100.
    if (_inputs.cta)
        return ctaRow(*_inputs.cta, layoutDirection()).naturalWidth() + 2 * pillPadding +
               trailingGap;
    if (_chip)
        return _chip->sizeHint().width() + trailingGap;
    return 0;
}

QRectF MivoPathRow::_textBox(const QRectF& bounds) const {
    // In a row 360 px wide with 100 px taken at the end, 360 - 64 - 14 - 100 = 182 px are left for
    // the text. The floor of 0 covers rows too narrow for any.
    const qreal width =
        std::max<qreal>(0, bounds.width() - textStart - endPadding - _trailingWidth());
    MivoTextPainter title = _title();
    qreal height = title.layout(width).height();
    if (!_inputs.subtitle.isEmpty()) {
        MivoTextPainter subtitle = _subtitle();
        height += subtitle.layout(width).height();
    }
    // Centred on the node while it fits beside it, else from the padding down.
    const qreal top = std::max(verticalPadding, (leastHeight - height) / 2);
    // Text 40 px high starts at y = 12, text 70 px high at 10.
    return mivoMirrored(QRectF(textStart, top, width, height), bounds, layoutDirection());
}

int MivoPathRow::heightForWidth(int width) const {
    // The height passed here does not affect the result: _textBox() takes its top from
    // leastHeight, so measuring and painting agree. Text 40 px high needs 12 + 40 + 10 = 62 and
    // gets 64; text 70 px high gets 90.
    const QRectF text = _textBox(QRectF(0, 0, width, leastHeight));
    return std::max(leastHeight, int(std::ceil(text.bottom() + verticalPadding)));
}

QSize MivoPathRow::sizeHint() const {
    constexpr int width = 360;
    return {width, heightForWidth(width)};
}

void MivoPathRow::_placeChip() {
    if (!_chip)
        return;
    _chip->setVisible(!_inputs.cta);
    const QSize size = _chip->sizeHint();
    // A chip of 50 by 25 in a row 360 px wide lands at x = 296, y = 19.5; toAlignedRect() then
    // grows it to whole pixels, from 19 to 45 down the row.
    const QRectF slot(width() - endPadding - size.width(), nodeCentreY - size.height() / 2.0,
                      size.width(), size.height());
    _chip->setGeometry(mivoMirrored(slot, rect(), layoutDirection()).toAlignedRect());
}

void MivoPathRow::resizeEvent(QResizeEvent* event) {
    _placeChip();
    MivoPressable::resizeEvent(event);
}

void MivoPathRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _placeChip();
    MivoPressable::changeEvent(event);
}

void MivoPathRow::paintContent(QPainter& painter, const MivoPressState&) {
    const QRectF bounds = rect();
    const QPainterPath shape = borderRadius().path(bounds);
    if (_highlighted())
        painter.fillPath(shape, MivoColors::warm);
    // The hover tint lies over the fill, or over the card surface where there is none.
    if (const qreal hover = _hover->value<qreal>(); hover > 0) {
        // Saved so that the hover opacity does not reach the rail, the node and the text.
        painter.save();
        painter.setOpacity(hover);
        if (!_highlighted())
            painter.fillPath(shape, MivoColors::surface);
        painter.fillPath(shape, MivoColors::hoveredCard);
        painter.restore();
    }
    // The rail goes first, so that the node covers the point where its two parts meet.
    _paintRail(painter);
    _paintNode(painter);

    const QRectF text = _textBox(bounds);
    MivoTextPainter title = _title();
    // The subtitle starts right where the title ends, as _textBox() adds the two heights without a
    // gap.
    const qreal titleHeight =
        title.paintIn(painter, text, Qt::AlignLeading | Qt::AlignTop, layoutDirection()).height();
    if (!_inputs.subtitle.isEmpty())
        _subtitle().paintIn(painter, text.adjusted(0, titleHeight, 0, 0),
                            Qt::AlignLeading | Qt::AlignTop, layoutDirection());
    if (_inputs.cta)
        _paintCta(painter);
}

// The two parts split at y = 32, so in a row 90 px high the lower one is 58 px long. A row that is
// both first and last has no rail.
void MivoPathRow::_paintRail(QPainter& painter) const {
    const QRectF bounds = rect();
    const qreal x = nodeCentreX - railWidth / 2;
    if (!_inputs.isFirst)
        painter.fillRect(
            mivoMirrored(QRectF(x, 0, railWidth, nodeCentreY), bounds, layoutDirection()),
            _inputs.previousDone ? MivoColors::blue : MivoColors::divider);
    if (!_inputs.isLast)
        painter.fillRect(mivoMirrored(QRectF(x, nodeCentreY, railWidth, height() - nodeCentreY),
                                      bounds, layoutDirection()),
                         _inputs.state == MivoPathState::done ? MivoColors::blue
                                                              : MivoColors::divider);
}

void MivoPathRow::_paintNode(QPainter& painter) const {
    const bool side = _inputs.side;
    const qreal diameter = side ? 34 : 44;
    // The 44 px node spans 8 to 52 from the start edge and the 34 px one 13 to 47, both about the
    // rail's centre at 30.
    const QRectF node = mivoMirrored(
        QRectF(nodeCentreX - diameter / 2, nodeCentreY - diameter / 2, diameter, diameter), rect(),
        layoutDirection());
    // These defaults are the locked look; the skipped state changes the glyph alone.
    QColor fill = MivoColors::raised;
    MivoIcon glyph = MivoIcon::lock;
    qreal glyphSize = side ? 18 : 20;
    QColor glyphColor = MivoColors::muted;
    switch (_inputs.state) {
    case MivoPathState::done:
        fill = side ? MivoColors::teal : MivoColors::blue;
        glyph = MivoIcon::check;
        glyphSize = side ? 20 : 22;
        glyphColor = side ? MivoColors::onGold : MivoColors::white;
        break;
    case MivoPathState::current:
        fill = side ? MivoColors::tealDeep : MivoColors::gold;
        glyph = _inputs.icon.value_or(side ? MivoIcon::microphone : MivoIcon::playerPlay);
        glyphSize = side ? 18 : 22;
        glyphColor = side ? MivoColors::teal : MivoColors::onGold;
        break;
    case MivoPathState::skipped:
        glyph = MivoIcon::playerSkipForward;
        break;
    case MivoPathState::locked:
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(node);

    // The number shows only in a current main row without an icon; a side row ignores it. The
    // early return keeps the play glyph from being drawn over it.
    if (_inputs.state == MivoPathState::current && !side && _inputs.number && !_inputs.icon) {
        MivoLabelRow(
            *_inputs.number,
            MivoText::bodyStrong().withSize(17).withLineHeight(1).withColor(MivoColors::onGold),
            layoutDirection())
            .paint(painter, node, Qt::AlignHCenter);
        return;
    }
    MivoIconPainter::paint(painter, node, glyph, glyphSize, glyphColor, layoutDirection());
}

// Needs _inputs.cta to hold a label, which paintContent() checks first.
void MivoPathRow::_paintCta(QPainter& painter) const {
    const MivoLabelRow label = ctaRow(*_inputs.cta, layoutDirection());
    // The same sum as in _trailingWidth(), less the gap. In a row 360 px wide a 60 px label gives
    // an 88 px pill from 360 - 14 - 88 = 258, which is 12 px past the text's end at 246.
    const qreal width = label.naturalWidth() + 2 * pillPadding;
    // The local width hides the method of that name, hence this->width().
    const QRectF pill = mivoMirrored(
        QRectF(this->width() - endPadding - width, nodeCentreY - pillHeight / 2, width, pillHeight),
        rect(), layoutDirection());
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::gold);
    painter.drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
    label.paint(painter, pill.adjusted(pillPadding, 0, -pillPadding, 0), Qt::AlignHCenter);
}

} // namespace mivo
