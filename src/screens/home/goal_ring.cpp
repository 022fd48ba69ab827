/*
 * Adds a centre to the progress ring: a check mark or the minutes with their unit. setStats stores
 * the statistics and passes their ratio to the base class, which paints the ring; the centre is
 * decided afresh from the stored statistics at each paint.
 */
#include "screens/home/goal_ring.h"

#include "l10n/app_strings.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal checkSize = 34;
constexpr qreal minutesSize = 26;
constexpr qreal unitSize = 11;

} // namespace

GoalRing::GoalRing(QWidget* parent)
    : MivoProgressRing(0, diameter, stroke, parent) {}

void GoalRing::setStats(const StudyStats& stats) {
    _stats = stats;
    // The centre depends on _stats and not on the ring's value, so its repaint is asked for here.
    update();
    setValue(stats.goalRatio());
}

bool GoalRing::reached(const StudyStats& stats) {
    // Widened before multiplying, so that a large goal cannot overflow int. A goal of 20 minutes
    // is 1200 seconds: 1199 does not reach it, 1200 does.
    const qint64 goal = qint64(stats.goalMinutes()) * 60;
    return goal > 0 && stats.todaySeconds() >= goal;
}

std::optional<int> GoalRing::shownMinutes() const {
    if (showsCheck())
        return std::nullopt;
    return _stats ? _stats->todaySeconds() / 60 : 0;
}

void GoalRing::paintEvent(QPaintEvent* event) {
    MivoProgressRing::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const std::optional<int> minutes = shownMinutes();
    // No minutes means that the check mark shows, and there is no text to lay out.
    if (!minutes) {
        MivoIconPainter::paint(painter, box, MivoIcon::check, checkSize, MivoColors::teal);
        return;
    }
    const AppStrings strings = AppStrings::of(this);
    MivoTextPainter number(strings.number(*minutes), mivoDisplay(this, minutesSize),
                           layoutDirection());
    number.setMaxLines(1);
    MivoTextPainter unit(strings.text(QStringLiteral("studyMinShort")),
                         MivoText::caption().withSize(unitSize), layoutDirection());
    unit.setMaxLines(1);
    // The width inside the stroke on both sides: 92 - 2 * 9 = 74 for a ring at its set diameter.
    const qreal inner = box.width() - 2 * stroke;
    const QSizeF numberSize = number.layout(inner);
    const QSizeF unitSizeTaken = unit.layout(inner);
    // The two lines as one block, centred in the ring.
    const qreal top = box.center().y() - (numberSize.height() + unitSizeTaken.height()) / 2;
    number.paint(painter, QPointF(box.center().x() - numberSize.width() / 2, top));
    unit.paint(painter,
               QPointF(box.center().x() - unitSizeTaken.width() / 2, top + numberSize.height()));
}

} // namespace mivo
