/*
 * Sizes, paints and animates one collapsible section of a roadmap. A tap on the header changes
 * nothing here: it goes out as toggleRequested, and the card moves once its owner answers with
 * setExpanded. From then on _openness carries the state: each animation step stores it, places the
 * children and has the parent layout ask for the height again, which is the header's plus that
 * share of the body's. The header measures and paints its texts through the same helpers, so its
 * height fits what it draws.
 */
#include "screens/course/course_section_card.h"

#include "l10n/direction_of.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 20;
constexpr qreal padding = 16;
constexpr qreal badgeSize = 44;
constexpr qreal gap = 14;
constexpr qreal chevronSize = 24;
constexpr qreal lineGap = 2;
// The body's inner margins: at the sides, and below the last row.
constexpr int bodySide = 12;
constexpr int bodyBottom = 14;

MivoTextStyle titleStyle(RoadmapSectionState state) {
    return MivoText::heading().withSize(19).withColor(
        state == RoadmapSectionState::upcoming ? MivoColors::muted : MivoColors::text);
}

} // namespace

// --- Header ---

CourseSectionHeader::CourseSectionHeader(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _inputs(std::move(inputs)) {
    setLabel(_inputs.title);
    setExpandedMark(_inputs.expanded);
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Neither the chevron nor the expanded mark affects the header's height, so a repaint is enough.
void CourseSectionHeader::setExpanded(bool expanded) {
    _inputs.expanded = expanded;
    setExpandedMark(expanded);
    update();
}

// What is left between the badge and the chevron: at 480 wide, 480 - 32 - 44 - 24 - 28 = 352.
// heightForWidth and paintContent both use it, so lines wrap alike when measured and when painted.
// Widths under 128 give 0 and not a negative number.
qreal CourseSectionHeader::_textWidth(qreal width) const {
    return std::max<qreal>(0, width - 2 * padding - badgeSize - chevronSize - 2 * gap);
}

MivoTextPainter CourseSectionHeader::_title() const {
    const QString text = displayTitle(_inputs.title, layoutDirection());
    // The title's direction is taken from its own text, so it can differ from the header's.
    MivoTextPainter title(text, titleStyle(_inputs.state), directionOf(text, layoutDirection()));
    title.setMaxLines(2);
    title.setEllipsis(true);
    return title;
}

MivoTextPainter CourseSectionHeader::_summary() const {
    return MivoTextPainter(_inputs.summary,
                           MivoText::caption().withColor(_inputs.state == RoadmapSectionState::done
                                                             ? MivoColors::teal
                                                             : MivoColors::muted),
                           layoutDirection());
}

int CourseSectionHeader::heightForWidth(int width) const {
    const qreal textWidth = _textWidth(width);
    MivoTextPainter title = _title();
    MivoTextPainter summary = _summary();
    const qreal texts =
        title.layout(textWidth).height() + lineGap + summary.layout(textWidth).height();
    // The badge sets the least height: texts of 36 give 44 + 32 = 76, texts of 60 give 92. Rounded
    // up, so that a fractional text height is not cut.
    return int(std::ceil(std::max(texts, badgeSize) + 2 * padding));
}

QSize CourseSectionHeader::sizeHint() const {
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

void CourseSectionHeader::paintContent(QPainter& painter, const MivoPressState& state) {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (state.active()) {
        painter.setBrush(MivoColors::hoveredCard);
        painter.drawRoundedRect(bounds, radius, radius);
    }

    // Positions are worked out for left to right and then mirrored within the bounds, so the same
    // arithmetic serves both directions.
    const QRectF badge =
        mivoMirrored(QRectF(padding, padding, badgeSize, badgeSize), bounds, direction);
    QColor fill = MivoColors::raised;
    QColor glyphColor = MivoColors::muted;
    MivoIcon glyph = MivoIcon::lock;
    // An upcoming section keeps the lock and the muted colours set above.
    switch (_inputs.state) {
    case RoadmapSectionState::done:
        fill = MivoColors::blue;
        glyphColor = MivoColors::white;
        glyph = MivoIcon::check;
        break;
    case RoadmapSectionState::active:
        fill = MivoColors::gold;
        glyphColor = MivoColors::onGold;
        glyph = MivoIcon::playerPlay;
        break;
    case RoadmapSectionState::upcoming:
        break;
    }
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    MivoIconPainter::paint(painter, badge, glyph, 20, glyphColor, direction);

    const qreal textWidth = _textWidth(bounds.width());
    MivoTextPainter title = _title();
    MivoTextPainter summary = _summary();
    const qreal titleHeight = title.layout(textWidth).height();
    const qreal summaryHeight = summary.layout(textWidth).height();
    const qreal texts = titleHeight + lineGap + summaryHeight;
    // Texts shorter than the badge are centred on it: 36 against 44 starts them at 16 + 4 = 20.
    // Taller ones start level with its top.
    const qreal top = padding + std::max<qreal>(0, (badgeSize - texts) / 2);
    const qreal textStart = padding + badgeSize + gap;
    title.paintIn(painter,
                  mivoMirrored(QRectF(textStart, top, textWidth, titleHeight), bounds, direction),
                  Qt::AlignLeading | Qt::AlignTop, direction);
    summary.paintIn(
        painter,
        mivoMirrored(QRectF(textStart, top + titleHeight + lineGap, textWidth, summaryHeight),
                     bounds, direction),
        Qt::AlignLeading | Qt::AlignTop, direction);

    // Centred on the badge, 16 + (44 - 24) / 2 = 26 from the top, so it stays put when the title
    // wraps.
    const QRectF chevron =
        mivoMirrored(QRectF(bounds.width() - padding - chevronSize,
                            padding + (badgeSize - chevronSize) / 2, chevronSize, chevronSize),
                     bounds, direction);
    MivoIconPainter::paint(painter, chevron,
                           _inputs.expanded ? MivoIcon::chevronUp : MivoIcon::chevronDown, 20,
                           MivoColors::muted);
}

// --- Card ---

CourseSectionCard::CourseSectionCard(const QString& key, CourseSectionHeader::Inputs header,
                                     QWidget* body, QWidget* parent)
    : QWidget(parent)
    , _key(key)
    , _header(new CourseSectionHeader(header, this))
    , _body(body)
    , _expanded(header.expanded)
    , _openness(header.expanded ? 1 : 0)
    , _animation(new QVariantAnimation(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _body->setParent(this);
    // setParent leaves a widget hidden, so an open section has to show its body here. A closed one
    // keeps it hidden, which also keeps its rows out of the Tab order.
    _body->setVisible(_expanded);
    _animation->setDuration(duration);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _setOpenness(value.toReal()); });
    // Reached when an animation runs to its end, not when stop() cuts it short. A closing body is
    // hidden this late so that its rows stay in view while the card's edge passes over them.
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        _setOpenness(_expanded ? 1 : 0);
        if (!_expanded)
            _body->hide();
    });
    connect(_header, &MivoPressable::tapped, this, &CourseSectionCard::toggleRequested);
}

void CourseSectionCard::setExpanded(bool expanded) {
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    _header->setExpanded(expanded);
    _animation->stop();
    // Shown before the first step, or the card would grow around an empty space.
    if (expanded)
        _body->show();
    // A card that is not on screen has no movement to show: it takes its final height at once and
    // hides the body itself, since the finished handler will not run.
    if (MivoMotion::reduced() || !isVisible()) {
        _setOpenness(expanded ? 1 : 0);
        if (!expanded)
            _body->hide();
        return;
    }
    // Starts from where the card stands: closed again at 0.4 while opening, it runs from 0.4 to 0
    // without a jump.
    _animation->setStartValue(_openness);
    _animation->setEndValue(expanded ? 1.0 : 0.0);
    _animation->start();
}

void CourseSectionCard::_setOpenness(qreal openness) {
    _openness = std::clamp<qreal>(openness, 0, 1);
    _place();
    updateGeometry();
    update();
}

// The height of the fully open part, bottom margin included. A card 480 wide measures its body at
// 456.
int CourseSectionCard::_bodyHeight(int width) const {
    const int bodyWidth = std::max(0, width - 2 * bodySide);
    return (_body->hasHeightForWidth() ? _body->heightForWidth(bodyWidth)
                                       : _body->sizeHint().height()) +
           bodyBottom;
}

// With a header of 76, a body part of 214 and an openness of 0.5, the card is 76 + 107 = 183 high.
int CourseSectionCard::heightForWidth(int width) const {
    return _header->heightForWidth(width) + int(std::round(_openness * _bodyHeight(width)));
}

QSize CourseSectionCard::sizeHint() const {
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

void CourseSectionCard::_place() {
    const int headerHeight = _header->heightForWidth(width());
    _header->setGeometry(0, 0, width(), headerHeight);
    // The body keeps its full height; the card's edge cuts it while it opens or closes.
    const int bodyWidth = std::max(0, width() - 2 * bodySide);
    // _bodyHeight counts the bottom margin, which is taken off again to leave the body its own
    // height.
    _body->setGeometry(bodySide, headerHeight, bodyWidth, _bodyHeight(width()) - bodyBottom);
}

void CourseSectionCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

bool CourseSectionCard::event(QEvent* event) {
    // The card has no QLayout, so a size change in the header or the body reaches it as a
    // LayoutRequest; it has to place them again and report its new size upwards itself.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        _place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void CourseSectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::surface);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace mivo
