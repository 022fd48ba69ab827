/*
 * Paints a row of day boxes with a weekday letter under each. setDays() works out the letters
 * once, in step with the days, and painting takes both by the same index. The last entry is
 * treated as today whatever its date says, so callers must pass the days oldest first and end with
 * the current one.
 */
#include "screens/home/goal_week_strip.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QDate>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal letterSize = 12;

MivoTextStyle letterStyle() {
    return MivoText::caption().withSize(letterSize);
}

} // namespace

GoalWeekStrip::GoalWeekStrip(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GoalWeekStrip::setDays(const QList<ActivityDay>& days, const QStringList& weekdayNames) {
    _days = days;
    _letters.clear();
    for (const ActivityDay& day : days)
        _letters.append(letterOf(day.date(), weekdayNames));
    // The preferred width depends on the number of days, so the layout has to ask again.
    updateGeometry();
    update();
}

QString GoalWeekStrip::letterOf(const QString& date, const QStringList& weekdayNames) {
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // Qt counts Monday as 1 and Sunday as 7, so Wednesday, 3, reads the name at index 2. A list
    // too short for the index yields an empty name and so no letter.
    const int index = day.isValid() ? day.dayOfWeek() - 1 : 0;
    const QString name = weekdayNames.value(index);
    if (name.isEmpty())
        return {};
    // Cutting at a grapheme boundary keeps a base letter together with its combining marks, and a
    // surrogate pair whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

QRectF GoalWeekStrip::boxRect(int index) const {
    const qsizetype count = _days.size();
    // This also turns away an empty strip, which would otherwise divide by zero below.
    if (index < 0 || index >= count)
        return {};
    // Seven days in a width of 316 leave 280 after six gaps, so each box is 40 wide and the second
    // starts at 46 from the start side. When the gaps alone are wider than the strip, the width
    // stays at 0.
    const qreal columnWidth = std::max(0.0, (width() - gap * qreal(count - 1)) / qreal(count));
    const QRectF logical(index * (columnWidth + gap), 0, columnWidth, boxHeight);
    return mivoMirrored(logical, QRectF(rect()), layoutDirection());
}

QSize GoalWeekStrip::sizeHint() const {
    const int height = int(std::ceil(boxHeight + letterGap + letterStyle().lineBoxHeight()));
    return QSize(int(_days.size()) * 36, height);
}

QSize GoalWeekStrip::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void GoalWeekStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qsizetype count = _days.size();
    for (int i = 0; i < count; ++i) {
        const QRectF box = boxRect(i);
        const bool today = i == count - 1;
        painter.setPen(Qt::NoPen);
        // Activity is tested first, so today loses its outline and turns solid once it is active.
        if (_days[i].active()) {
            painter.setBrush(MivoColors::gold);
        } else if (today) {
            painter.setBrush(MivoColors::warm);
            painter.setPen(QPen(MivoColors::gold, todayOutline));
        } else {
            painter.setBrush(MivoColors::raised);
        }
        // The outline lies inside the box.
        const qreal inset = painter.pen().style() == Qt::NoPen ? 0 : todayOutline / 2;
        // A stroke is centred on its path, so the path moves in by half the pen: the 2 px outline
        // is drawn on a box 28 high with radius 8, and its outer edge keeps the height of 30 and
        // radius of 9.
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);

        MivoTextPainter letter(_letters.value(i), letterStyle(), layoutDirection());
        letter.setMaxLines(1);
        const QRectF under(box.left(), box.bottom() + letterGap, box.width(),
                           letterStyle().lineBoxHeight());
        letter.paintIn(painter, under, Qt::AlignHCenter | Qt::AlignTop, layoutDirection());
    }
}

} // namespace mivo
