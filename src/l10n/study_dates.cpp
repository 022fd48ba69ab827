/*
 * Turns QDate's one-based day and month numbers into positions in translated lists; the date text
 * gets its month name from studyMonthName.
 */
#include "l10n/study_dates.h"

#include "l10n/app_strings.h"

#include <QTextBoundaryFinder>

namespace mivo {

QString studyDayName(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    // dayOfWeek() counts Monday as 1, so a Wednesday (3) reads index 2.
    return strings.list(QStringLiteral("weekdayNames")).value(date.dayOfWeek() - 1);
}

QString studyMonthName(const AppStrings& strings, int month) {
    return strings.list(QStringLiteral("monthsShort")).value(month - 1);
}

QString studyDateText(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    return strings.number(date.day()) + u' ' + studyMonthName(strings, date.month());
}

QString firstGrapheme(const QString& text) {
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 when it finds no further boundary, and then the whole text is
    // kept.
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

} // namespace mivo
