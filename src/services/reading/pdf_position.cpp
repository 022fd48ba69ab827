#include "services/reading/pdf_position.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mivo {

namespace {

// The decimal digits as a number; the largest 64-bit number when they do not fit.
qint64 saturatedNumber(QStringView digits) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 number = 0;
    for (const QChar digit : digits) {
        const int value = digit.unicode() - u'0';
        if (number > (largest - value) / 10)
            return largest;
        number = number * 10 + value;
    }
    return number;
}

} // namespace

std::optional<PdfPosition> PdfPosition::parse(const QString& text,
                                              std::optional<qint64> totalPages) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 page = std::max<qint64>(saturatedNumber(match.capturedView(1)), 1);
    if (totalPages && *totalPages > 0)
        page = std::min(page, *totalPages);
    double offset = 0;
    if (match.hasCaptured(2)) {
        const QString hundredths = match.captured(2).leftJustified(2, u'0');
        offset = hundredths.toInt() / 100.0;
    }
    return PdfPosition(page, offset);
}

QString PdfPosition::locator() const {
    const double offset = std::isfinite(_offset) ? std::clamp(_offset, 0.0, 0.99) : 0.0;
    const int hundredths = int(std::round(offset * 100));
    if (hundredths == 0)
        return QString::number(_page);
    return QString::number(_page) + u'.' + QStringLiteral("%1").arg(hundredths, 2, 10, QChar(u'0'));
}

double PdfPosition::progress(qint64 totalPages) const {
    if (totalPages < 1)
        return 0;
    // On the last page the book is read, however far down it the view's top may come.
    if (_page >= totalPages)
        return 1;
    const double offset = std::isfinite(_offset) ? _offset : 0.0;
    return std::clamp((double(_page) - 1 + offset) / double(totalPages), 0.0, 1.0);
}

size_t qHash(const PdfPosition& position, size_t seed) {
    return qHashMulti(seed, position.page(), position.locator());
}

namespace pdfview {

std::optional<PdfPosition> positionOf(const QList<QRectF>& pages, const QRectF& visible) {
    if (pages.isEmpty())
        return std::nullopt;
    // A view that has the end of the book in sight is on the last page, even when it cannot
    // scroll the last page to its top (a narrow window shows several short pages at once).
    const QRectF& last = pages.last();
    if (visible.bottom() >= last.bottom() && visible.top() < last.top())
        return PdfPosition(pages.size(), 0);
    const double top = visible.top();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const QRectF& page = pages[index];
        if (page.bottom() > top) {
            const double height = page.bottom() - page.top();
            const double offset = height > 0 ? (top - page.top()) / height : 0.0;
            return PdfPosition(index + 1, std::clamp(offset, 0.0, 0.99));
        }
    }
    return PdfPosition(pages.size(), 0);
}

std::optional<ViewTarget> targetOf(const QList<QRectF>& pages, const QRectF& visible,
                                   const PdfPosition& position) {
    if (pages.isEmpty())
        return std::nullopt;
    const qint64 page = std::clamp<qint64>(position.page(), 1, pages.size());
    const double offset = position.offset();
    if (!std::isfinite(offset) || offset <= 0)
        return ViewTarget{page, std::nullopt};
    const QRectF& box = pages[page - 1];
    const QPointF centre(visible.center().x(),
                         box.top() + box.height() * offset + visible.height() / 2);
    return ViewTarget{page, centre};
}

PdfPosition positionAt(qint64 pageCount, double fraction) {
    const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // The upper bound may lie below 0 for a book without pages: the lower one wins.
    const double at = std::max(0.0, std::min(share * double(pageCount), double(pageCount) - 0.01));
    const double whole = std::floor(at);
    return PdfPosition(qint64(whole) + 1, at - whole);
}

} // namespace pdfview

} // namespace mivo
