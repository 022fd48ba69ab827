/*
 * Paints a row of weekday letters and a grid of day squares directly, without child widgets.
 * Geometry is worked out from the width on demand: `heightForWidth()` and `_squareRect()` build on
 * the same square side and header height, so the reserved height matches what is painted. Colour
 * and outline depend on a day's activity and on its being last in the list, so the days must come
 * in oldest first.
 */
#include "screens/home/activity_calendar.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QDate>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// Cuts at a grapheme boundary, since one visible character can take several UTF-16 units: an "e"
// followed by a combining accent is two units and stays whole.
QString firstGrapheme(const QString& text) {
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

MivoTextStyle letterStyle() {
    return MivoText::caption();
}

} // namespace

ActivityCalendar::ActivityCalendar(QList<ActivityDay> days, QStringList weekdayNames,
                                   QWidget* parent)
    : QWidget(parent)
    , _days(std::move(days))
    , _weekdayNames(std::move(weekdayNames)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString ActivityCalendar::letterOf(const ActivityDay& day, const QStringList& weekdayNames) {
    const QDate date = QDate::fromString(day.date(), Qt::ISODate);
    if (!date.isValid())
        return {};
    // Qt numbers Monday as 1, so Wednesday, 3, reads index 2. `value()` gives an empty string when
    // the list is too short.
    return firstGrapheme(weekdayNames.value(date.dayOfWeek() - 1));
}

qreal ActivityCalendar::squareSide(int width) {
    // Seven squares leave six gaps, 36 pixels: a width of 316 gives 280 / 7 = 40. Widths under 36
    // give 0, not a negative side.
    return std::max(0.0, (width - (perRow - 1) * gap) / qreal(perRow));
}

QStringList ActivityCalendar::letters() const {
    QStringList letters;
    for (const ActivityDay& day : _days.mid(0, perRow))
        letters.append(letterOf(day, _weekdayNames));
    return letters;
}

int ActivityCalendar::_headerHeight() const {
    return int(std::ceil(letterStyle().lineBoxHeight()));
}

QRectF ActivityCalendar::_squareRect(int index, int width) const {
    const qreal side = squareSide(width);
    const int row = index / perRow;
    const int column = index % perRow;
    const QRectF box(column * (side + gap), _headerHeight() + headerGap + row * (side + gap), side,
                     side);
    if (layoutDirection() == Qt::LeftToRight)
        return box;
    // Mirrors the box about the widget's middle. At width 316, index 9 is row 1, column 2, so it
    // spans 92 to 132; right to left it starts at 316 - 132 = 184.
    return QRectF(width - box.right(), box.top(), box.width(), box.height());
}

QRectF ActivityCalendar::squareRect(int index) const {
    return _squareRect(index, width());
}

QColor ActivityCalendar::squareColor(int index) const {
    // Activity is tested first, so the last day turns gold too once it is active.
    if (index >= 0 && index < _days.size() && _days[index].active())
        return MivoColors::gold;
    if (index == _days.size() - 1)
        return MivoColors::warm;
    return MivoColors::raised;
}

bool ActivityCalendar::hasOutline(int index) const {
    // With no days the last index is -1, so the test for a non-negative index must come before the
    // list is read.
    return index >= 0 && index == _days.size() - 1 && !_days[index].active();
}

QSize ActivityCalendar::sizeHint() const {
    return {320, heightForWidth(320)};
}

int ActivityCalendar::heightForWidth(int width) const {
    if (_days.isEmpty())
        return 0;
    // Rounds up to whole rows: 8 days give (8 + 6) / 7 = 2. At width 316 the grid is then 2 * 40 +
    // 6 = 86 high.
    const int rows = int((_days.size() + perRow - 1) / perRow);
    const qreal side = squareSide(width);
    return _headerHeight() + headerGap + int(std::ceil(rows * side + (rows - 1) * gap));
}

void ActivityCalendar::paintEvent(QPaintEvent*) {
    if (_days.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The letters share the width equally, from the start side.
    const QStringList shown = letters();
    const qreal cell = width() / qreal(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRectF box(i * cell, 0, cell, _headerHeight());
        const QRectF placed = QStyle::visualRect(layoutDirection(), rect(), box.toRect());
        MivoTextPainter(shown[i], letterStyle(), layoutDirection())
            .paintIn(painter, placed, Qt::AlignHCenter | Qt::AlignTop, layoutDirection());
    }

    for (int i = 0; i < _days.size(); ++i) {
        const QRectF square = squareRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(squareColor(i));
        painter.drawRoundedRect(square, radius, radius);
        if (hasOutline(i)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(MivoColors::gold, outline));
            // The pen is centred on its path, so moving the path in by half the pen's width, 1
            // pixel, keeps the stroke inside the square. The corner radius shrinks by the same
            // amount, from 9 to 8.
            const qreal inset = outline / 2;
            painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), radius - inset,
                                    radius - inset);
        }
    }
}

void ActivityCalendar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

} // namespace mivo
