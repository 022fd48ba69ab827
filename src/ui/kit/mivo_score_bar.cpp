/*
 * Paints a score against a passing threshold and names the widget with both numbers for screen
 * readers. New inputs rebuild that name and repaint; a change of locale rebuilds the name, while
 * the visible percentage is looked up at paint time. Horizontal positions are worked out from left
 * to right and mirrored last, so the bounds are the same in both directions.
 */
#include "ui/kit/mivo_score_bar.h"

#include "l10n/app_strings.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace mivo {

namespace {

// Vertical layout within barHeight: the track spans 8 to 18 and the tick 3 to 23, both centred on
// 13, and the label starts 3 below the tick.
constexpr qreal trackTop = 8;
constexpr qreal trackHeight = 10;
constexpr qreal tickTop = 3;
constexpr QSizeF tickSize(2, 20);
constexpr qreal labelTop = 26;
constexpr qreal labelWidth = 48;

qreal share(int percent) {
    // Dividing by 100.0 keeps the fraction, and the clamp keeps marks on the track: 130 counts as
    // 1 and -5 as 0.
    return std::clamp(percent / 100.0, 0.0, 1.0);
}

} // namespace

MivoScoreBar::MivoScoreBar(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    _updateLabel();
}

void MivoScoreBar::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    _updateLabel();
    update();
}

void MivoScoreBar::_updateLabel() {
    // The name is stored as finished text in the current language, so it has to be built again
    // whenever the inputs or the locale change.
    setAccessibleName(AppStrings::of(this).text(
        QStringLiteral("passingScore"), {{QStringLiteral("score"), _inputs.score},
                                         {QStringLiteral("threshold"), _inputs.threshold}}));
}

void MivoScoreBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        _updateLabel();
    QWidget::changeEvent(event);
}

void MivoScoreBar::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    const qreal w = bounds.width();
    const Qt::LayoutDirection direction = layoutDirection();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    constexpr qreal radius = trackHeight / 2;
    painter.setBrush(_inputs.trackColor);
    painter.drawRoundedRect(QRectF(0, trackTop, w, trackHeight), radius, radius);
    if (const qreal fill = share(_inputs.score) * w; fill > 0) {
        // The colour follows the passed flag as given; score and threshold are not compared here.
        painter.setBrush(_inputs.passed ? MivoColors::blueLight : MivoColors::progress);
        painter.drawRoundedRect(
            mivoMirrored(QRectF(0, trackTop, fill, trackHeight), bounds, direction), radius,
            radius);
    }

    const qreal t = share(_inputs.threshold);
    // A bar narrower than the tick or the label keeps them at its start.
    const qreal tick = mivoBound(0.0, t * w - tickSize.width() / 2, w - tickSize.width());
    painter.fillRect(mivoMirrored(QRectF(QPointF(tick, tickTop), tickSize), bounds, direction),
                     MivoColors::text);

    const AppStrings strings = AppStrings::of(this);
    const MivoTextStyle style = MivoText::caption().withSize(12).withColor(MivoColors::text);
    // The label is bounded apart from the tick because it is wider: at 70 percent of 240 it starts
    // at 144, right under the tick, but at 100 percent it stops at 192 and the tick stands near
    // its end.
    const qreal labelStart = mivoBound(0.0, t * w - labelWidth / 2, w - labelWidth);
    const QRectF label(labelStart, labelTop, labelWidth, style.lineBoxHeight());
    MivoLabelRow(
        strings.text(QStringLiteral("percent"), {{QStringLiteral("percent"), _inputs.threshold}}),
        style, direction)
        .paint(painter, mivoMirrored(label, bounds, direction), Qt::AlignHCenter);
}

} // namespace mivo
