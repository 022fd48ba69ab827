/*
 * Measures and paints a card of three text lines, an optional road and a tinted watermark, and
 * runs its entrance. The first showEvent() calls _start(), which moves _time from 0 to 1 and asks
 * for a repaint at each step. paintEvent() derives opacities and offsets from _time alone, each
 * part easing over its own window of it. _layout() is recomputed for heightForWidth() and for
 * painting, so both see the same boxes; the entrance shifts what is drawn and never the card's
 * height.
 */
#include "ui/kit/mivo_plus_card.h"

#include "l10n/app_strings.h"
#include "ui/kit/plus_road.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_corners.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QDebug>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 24;
constexpr qreal padding = 24;
constexpr qreal titleGap = 8;
constexpr qreal bodyGap = 6;
constexpr qreal roadGap = 20;
constexpr qreal mostWidth = 520;
constexpr qreal glyphSize = 17;
constexpr qreal glyphGap = 8;
constexpr qreal watermarkWidth = 190;
// How far a line rises as it enters.
constexpr qreal rise = 10;

// The curve's value over the window of the entrance from a to b.
qreal within(QEasingCurve::Type curve, qreal a, qreal b, qreal t) {
    // Gives the curve's start before a and its end after b; b has to be greater than a. For the
    // window 0.05 to 0.27, t = 0.16 is halfway, so the curve is read at 0.5.
    return QEasingCurve(curve).valueForProgress(std::clamp((t - a) / (b - a), 0.0, 1.0));
}

// The brand glyph in gold.
const QImage& watermark() {
    // Built on first use and then shared by all cards.
    static const QImage image = [] {
        QImage glyph(QStringLiteral(":/assets/brand/icon/icon-fg.png"));
        if (glyph.isNull())
            qDebug() << "brand glyph asset missing";
        glyph = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&glyph);
        // SourceIn keeps the glyph's alpha and replaces its colour, so only the shape turns gold.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), MivoColors::gold);
        return glyph;
    }();
    return image;
}

// Shared by _layout() and _paintLines(), so that the label's box fits the style it is painted in.
MivoTextStyle labelStyle() {
    return MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::goldLabel);
}

} // namespace

// Rectangles written from the start side; mirrored where they are used.
struct MivoPlusCard::Layout {
    QRectF label;
    QRectF title;
    QRectF body;
    // Stays empty when there are no stops, which is how paintEvent() knows to skip the road.
    QRectF road;
    qreal height = 0;
};

MivoPlusCard::MivoPlusCard(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MivoPlusCard::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    updateGeometry();
    update();
}

MivoPlusCard::Layout MivoPlusCard::_layout(qreal width) const {
    Layout layout;
    const qreal inner = std::max<qreal>(0, width - 2 * padding);
    // Title and label may use the full inner width, body and road at most 520 px: a card 700 px
    // wide has inner = 652 and narrow = 520.
    const qreal narrow = std::min(inner, mostWidth);
    // Whole pixels, so that the road's lines fall on pixel rows.
    layout.label = QRectF(padding, padding, inner, std::ceil(labelStyle().lineBoxHeight()));
    MivoTextPainter title(_inputs.title, mivoDisplay(this, 24), layoutDirection());
    layout.title = QRectF(padding, layout.label.bottom() + titleGap, inner,
                          std::ceil(title.layout(inner).height()));
    MivoTextPainter body(_inputs.body, MivoText::small(), layoutDirection());
    layout.body = QRectF(padding, layout.title.bottom() + bodyGap, narrow,
                         std::ceil(body.layout(narrow).height()));
    // Each box hangs from the one above. With a label 18, a title 30 and a body 40 px high, the
    // body ends at 24 + 18 + 8 + 30 + 6 + 40 = 126, and without a road the card is 150 px high.
    qreal bottom = layout.body.bottom();
    if (!PlusRoad::stops(_inputs.count).isEmpty()) {
        layout.road = QRectF(padding, bottom + roadGap, narrow, PlusRoad::height);
        bottom = layout.road.bottom();
    }
    layout.height = bottom + padding;
    return layout;
}

int MivoPlusCard::heightForWidth(int width) const {
    return int(std::ceil(_layout(width).height));
}

QSize MivoPlusCard::sizeHint() const {
    constexpr int width = 560;
    return {width, heightForWidth(width)};
}

void MivoPlusCard::showEvent(QShowEvent* event) {
    if (!_started)
        _start();
    QWidget::showEvent(event);
}

void MivoPlusCard::_start() {
    // Set before anything else and not reset, so hiding and showing the card again does not
    // restart the entrance.
    _started = true;
    if (MivoMotion::reduced()) {
        _time = 1;
        update();
        return;
    }
    // Runs linearly, as the easing is applied per part when painting. The card is its parent, so
    // it cannot outlive the card that its lambda captures.
    auto* entrance = new QVariantAnimation(this);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    entrance->setDuration(duration);
    connect(entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _time = value.toReal();
        update();
    });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

void MivoPlusCard::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    const Layout layout = _layout(bounds.width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole card fades in over the first 0.15 of the time, 225 ms; the helpers multiply their
    // own opacity into this one.
    painter.setOpacity(within(QEasingCurve::OutQuad, 0, 0.15, _time));
    // Cuts off the watermark, which reaches past the card's edges, along the rounded corners.
    painter.setClipPath(MivoCorners::all(radius).path(bounds));
    painter.fillRect(bounds, MivoColors::blueDeep);
    _paintWatermark(painter);
    _paintLines(painter, layout);
    if (!layout.road.isEmpty()) {
        // The road moves from 0.12 to 0.92 of the time, 180 to 1380 ms. At 0.52 the curve is at
        // its middle, 0.5, and the road gets 0.625; it ends at 1.25.
        const qreal moved = QEasingCurve(QEasingCurve::InOutCubic)
                                .valueForProgress(std::clamp((_time - 0.12) / 0.8, 0.0, 1.0));
        PlusRoad(_inputs.count, 1.25 * moved, AppStrings::of(this))
            .paint(painter, mivoMirrored(layout.road, bounds, layoutDirection()),
                   layoutDirection());
    }
}

void MivoPlusCard::_paintWatermark(QPainter& painter) const {
    const QImage& image = watermark();
    if (image.isNull())
        return;
    // It slides in from beyond the bottom end corner and stays partly cut off.
    const qreal w = within(QEasingCurve::OutCubic, 0, 0.5, _time);
    // The height follows the image's proportions. At w = 0 the box reaches 78 px past the end edge
    // and 74 px past the bottom, at w = 1 still 18 and 34.
    const QSizeF size(watermarkWidth, watermarkWidth * image.height() / image.width());
    const qreal end = width() + 18 + 60 * (1 - w);
    const qreal bottom = height() + 34 + 40 * (1 - w);
    const QRectF box(QPointF(end - size.width(), bottom - size.height()), size);
    painter.save();
    // setOpacity() replaces the old value, so the card's own fade has to be multiplied in.
    painter.setOpacity(painter.opacity() * 0.2 * w);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(mivoMirrored(box, rect(), layoutDirection()), image);
    painter.restore();
}

void MivoPlusCard::_paintLines(QPainter& painter, const Layout& layout) const {
    const Qt::LayoutDirection direction = layoutDirection();
    const qreal opacity = painter.opacity();
    // Each line rises into place and fades in, a little after the one above it.
    const auto enter = [&](qreal start, const QRectF& box) {
        // At v = 0.5 a line is half faded in and 5 px below its place. The starts 0, 0.05 and 0.1
        // lie 75 ms apart, and each line takes 330 ms.
        const qreal v = within(QEasingCurve::OutCubic, start, start + 0.22, _time);
        painter.setOpacity(opacity * v);
        return mivoMirrored(box.translated(0, (1 - v) * rise), rect(), direction);
    };

    // Restored at the end, so that the last line's opacity does not carry over to the road.
    painter.save();
    // Crown and label share this one box, so they rise and fade as one line.
    const QRectF label = enter(0, layout.label);
    MivoLabelRow row(_inputs.label, labelStyle(), direction);
    row.setLead(glyphSize, glyphGap);
    MivoIconPainter::paint(painter, row.leadRect(label, Qt::AlignLeading), MivoIcon::crown,
                           glyphSize, MivoColors::gold);
    row.paint(painter, label, Qt::AlignLeading);

    // enter() also sets the painter's opacity; as an argument it runs before paintIn() draws.
    MivoTextPainter(_inputs.title, mivoDisplay(this, 24), direction)
        .paintIn(painter, enter(0.05, layout.title), Qt::AlignLeading | Qt::AlignTop, direction);
    MivoTextPainter(_inputs.body, MivoText::small(), direction)
        .paintIn(painter, enter(0.1, layout.body), Qt::AlignLeading | Qt::AlignTop, direction);
    painter.restore();
}

} // namespace mivo
