/*
 * Paints the exam card and manages up to three child widgets on it: chip, score bar and button.
 * New data enters through setInputs(), which creates, updates or drops the children before it
 * places them, because the layout depends on which of them exist. One layout computation serves
 * painting, child placement and the height for a width, so the three agree. Its rectangles are
 * written from the left and mirrored only where they are used.
 */
#include "ui/kit/mivo_exam_gate.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_group_accessible.h"
#include "ui/kit/mivo_score_bar.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace mivo {

namespace {

constexpr qreal radius = 16;
constexpr qreal padding = 18;
constexpr qreal glyphSize = 22;
// The title and the status line start after the glyph and its gap.
constexpr qreal indent = 34;
constexpr qreal chipGap = 8;
constexpr qreal figuresGap = 16;
constexpr qreal barGap = 10;
constexpr qreal buttonGap = 14;
constexpr qreal buttonHeight = 56;

struct Look {
    QColor fill;
    MivoIcon glyph;
    QColor glyphColor;
};

// The locked look stands after the switch, so the function also has a result for a value outside
// the enumerators.
Look lookOf(MivoGateState state) {
    switch (state) {
    case MivoGateState::available:
        return {MivoColors::warm, MivoIcon::listCheck, MivoColors::goldText};
    case MivoGateState::passed:
        return {MivoColors::blueDeep, MivoIcon::circleCheck, MivoColors::blueLight};
    case MivoGateState::skipped:
        return {MivoColors::raised, MivoIcon::playerSkipForward, MivoColors::muted};
    case MivoGateState::locked:
        break;
    }
    return {MivoColors::raised, MivoIcon::lock, MivoColors::muted};
}

} // namespace

// Rectangles written from the start side; mirrored where they are used.
struct MivoExamGate::Layout {
    QRectF glyph;
    QRectF title;
    // Empty in size when there is no chip.
    QRectF chip;
    QRectF subtitle;
    // The figures and the bar stay empty rectangles in states without figures, as does the
    // button's when there is no button.
    QRectF figures;
    QRectF bar;
    QRectF button;
    qreal height = 0;
};

MivoExamGate::MivoExamGate(Inputs inputs, QWidget* parent)
    : QWidget(parent) {
    installAccessibleNode<MivoExamGate, MivoGroupAccessible>();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows the width because the subtitle's height depends on the room it is laid
    // out in.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setInputs(std::move(inputs));
}

void MivoExamGate::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    setAccessibleName(spokenSentences({_inputs.title, _inputs.subtitle}));
    const bool available = _inputs.state == MivoGateState::available;

    // The chip is made anew on each call, while the bar and the button are updated in place when
    // they stay. Clearing the pointer at once keeps the old chip out of the layout computed below.
    dropLater(std::exchange(_chip, nullptr));
    if (available && _inputs.optionalLabel) {
        _chip = new MivoChip(*_inputs.optionalLabel, MivoChipKind::optional, std::nullopt, this);
        // A child added to a parent that is already visible stays hidden until it is shown; the
        // same holds for the bar and the button.
        _chip->show();
    }

    // Without attempts the bar gets 0, whatever bestScore holds.
    const bool attempted = _inputs.attempts != 0;
    const MivoScoreBar::Inputs bar{attempted ? _inputs.bestScore : 0, _inputs.passingScore,
                                   _inputs.state == MivoGateState::passed, MivoColors::ink};
    if (!_showsFigures()) {
        dropLater(std::exchange(_bar, nullptr));
    } else if (_bar) {
        _bar->setInputs(bar);
    } else {
        _bar = new MivoScoreBar(bar, this);
        _bar->show();
    }

    // The button needs both an open exam and tappable. One that stays keeps its connection to
    // tapped() and only takes the new label, so a tap is not signalled twice.
    if (!(available && _inputs.tappable)) {
        dropLater(std::exchange(_button, nullptr));
    } else if (_button) {
        _button->setLabel(_inputs.actionLabel);
    } else {
        _button = new MivoButton(_inputs.actionLabel, MivoButtonKind::primary, this);
        connect(_button, &MivoPressable::tapped, this, &MivoExamGate::tapped);
        _button->show();
    }

    // The card may keep its size, in which case no resize event would move the children, so they
    // are placed here. updateGeometry() then lets the parent layout ask for the new height.
    _placeChildren();
    updateGeometry();
    update();
}

bool MivoExamGate::_showsFigures() const {
    return _inputs.state == MivoGateState::available || _inputs.state == MivoGateState::passed;
}

MivoTextPainter MivoExamGate::_title() const {
    const bool dimmed =
        _inputs.state == MivoGateState::locked || _inputs.state == MivoGateState::skipped;
    MivoTextPainter title = MivoTextPainter::directed(
        _inputs.title,
        MivoText::bodyStrong().withColor(dimmed ? MivoColors::muted : MivoColors::text));
    // The layout gives the title exactly one line box, so a longer title is shortened instead of
    // wrapped.
    title.setMaxLines(1);
    title.setEllipsis(true);
    return title;
}

MivoTextPainter MivoExamGate::_subtitle() const {
    return MivoTextPainter::directed(_inputs.subtitle, MivoText::caption());
}

// Works downwards from the top padding: title line, subtitle, figures, bar, button. The running y
// holds the bottom of the last part present, so an absent part takes neither height nor gap.
MivoExamGate::Layout MivoExamGate::_layout(qreal width) const {
    Layout layout;
    // Held at 0 so that a card narrower than its two paddings gives no negative widths.
    const qreal inner = std::max<qreal>(0, width - 2 * padding);
    const qreal headHeight = MivoText::bodyStrong().lineBoxHeight();
    layout.glyph = QRectF(padding, padding + (headHeight - glyphSize) / 2, glyphSize, glyphSize);

    const QSizeF chip = _chip ? QSizeF(_chip->sizeHint()) : QSizeF();
    // The chip's width is reserved before the title gets its room. At a card width of 360 the
    // inner width is 324, which leaves 290 for the title, or 212 beside a chip 70 wide.
    const qreal titleRoom =
        std::max<qreal>(0, inner - indent - (_chip ? chip.width() + chipGap : 0));
    MivoTextPainter title = _title();
    const qreal titleWidth = std::min(title.naturalWidth(), titleRoom);
    layout.title = QRectF(padding + indent, padding, titleRoom, headHeight);
    // The chip follows the title's text, not the end of its room. In that example a title 100 wide
    // puts the chip at 18 + 34 + 100 + 8 = 160, and one that fills its 212 puts it at 272, so it
    // ends at 342, right at the padding.
    layout.chip = QRectF(QPointF(layout.title.left() + titleWidth + chipGap,
                                 padding + (headHeight - chip.height()) / 2),
                         chip);

    MivoTextPainter subtitle = _subtitle();
    const qreal subtitleWidth = std::max<qreal>(0, inner - indent);
    layout.subtitle =
        QRectF(padding + indent, padding + headHeight, subtitleWidth,
               _inputs.subtitle.isEmpty() ? 0 : subtitle.layout(subtitleWidth).height());
    qreal y = layout.subtitle.bottom();

    if (_showsFigures()) {
        // One line of values over one line of labels. _paintFigures() splits the row by the same
        // two line heights, so the styles have to change in both places together.
        const qreal figures =
            mivoDisplay(this, 30).lineBoxHeight() + MivoText::caption().lineBoxHeight();
        layout.figures = QRectF(padding, y + figuresGap, inner, figures);
        layout.bar =
            QRectF(padding, layout.figures.bottom() + barGap, inner, MivoScoreBar::barHeight);
        y = layout.bar.bottom();
    }
    // Tests the widget rather than the inputs, so setInputs() has to settle the button before any
    // layout is computed.
    if (_button) {
        layout.button = QRectF(padding, y + buttonGap, inner, buttonHeight);
        y = layout.button.bottom();
    }
    layout.height = y + padding;
    return layout;
}

int MivoExamGate::heightForWidth(int width) const {
    // Rounded up so that a fractional height does not cut into the bottom padding.
    return int(std::ceil(_layout(width).height));
}

QSize MivoExamGate::sizeHint() const {
    // Only a starting width; the height in the hint is the one that belongs to it.
    constexpr int width = 360;
    return {width, heightForWidth(width)};
}

void MivoExamGate::_placeChildren() {
    const Layout layout = _layout(width());
    const auto place = [&](QWidget* child, const QRectF& box) {
        if (child)
            child->setGeometry(mivoMirrored(box, rect(), layoutDirection()).toAlignedRect());
    };
    place(_chip, layout.chip);
    place(_bar, layout.bar);
    place(_button, layout.button);
}

void MivoExamGate::resizeEvent(QResizeEvent* event) {
    _placeChildren();
    QWidget::resizeEvent(event);
}

void MivoExamGate::changeEvent(QEvent* event) {
    // Neither change has to resize the card, so the children are placed again here.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange)
        _placeChildren();
    QWidget::changeEvent(event);
}

void MivoExamGate::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    const Look look = lookOf(_inputs.state);
    // Computed from the same width as in _placeChildren(), so the painted parts line up with the
    // child widgets.
    const Layout layout = _layout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(bounds, radius, radius);

    MivoIconPainter::paint(painter, mivoMirrored(layout.glyph, bounds, direction), look.glyph,
                           glyphSize, look.glyphColor, direction);
    _title().paintIn(painter, mivoMirrored(layout.title, bounds, direction),
                     Qt::AlignLeading | Qt::AlignVCenter, direction);
    if (!_inputs.subtitle.isEmpty())
        _subtitle().paintIn(painter, mivoMirrored(layout.subtitle, bounds, direction),
                            Qt::AlignLeading | Qt::AlignTop, direction);
    if (_showsFigures())
        _paintFigures(painter, layout.figures);
}

// Takes the row unmirrored and mirrors each column by itself, which puts the first figure at the
// right in a right-to-left layout.
void MivoExamGate::_paintFigures(QPainter& painter, const QRectF& row) const {
    const AppStrings strings = AppStrings::of(this);
    const auto percent = [&](int value) {
        return strings.text(QStringLiteral("percent"), {{QStringLiteral("percent"), value}});
    };
    // Before the first attempt the best score is a dash, not 0 percent, while the number of
    // attempts does show 0.
    const std::pair<QString, QString> figures[] = {
        {percent(_inputs.passingScore), _inputs.passingLabel},
        {_inputs.attempts != 0 ? percent(_inputs.bestScore) : QStringLiteral("\u2013"),
         _inputs.bestLabel},
        {strings.number(_inputs.attempts), _inputs.attemptsLabel},
    };
    const MivoTextStyle value = mivoDisplay(this, 30);
    const MivoTextStyle label = MivoText::caption();
    // In a card 360 wide the row is 324, so the columns are 108 wide and start at 18, 126 and 234.
    // Mirrored, the first one starts at 234.
    const qreal width = row.width() / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF column =
            mivoMirrored(QRectF(row.left() + i * width, row.top(), width, row.height()), rect(),
                         layoutDirection());
        MivoLabelRow(figures[i].first, value, layoutDirection())
            .paint(painter, QRectF(column.topLeft(), QSizeF(width, value.lineBoxHeight())),
                   Qt::AlignHCenter);
        MivoLabelRow(figures[i].second, label, layoutDirection())
            .paint(painter,
                   QRectF(column.left(), column.top() + value.lineBoxHeight(), width,
                          label.lineBoxHeight()),
                   Qt::AlignHCenter);
    }
}

} // namespace mivo
