/*
 * Reduces each version text to four numbers and compares them place by place, while a separate
 * pattern tests the dotted form. The comparison does not apply that test first, so malformed text
 * still gets an order.
 */
#include "services/updates/versions.h"

#include <QList>
#include <QRegularExpression>

#include <array>

namespace mivo {

namespace {

constexpr int positions = 4;

std::array<qint64, positions> numbersOf(const QString& version) {
    qsizetype end = version.size();
    // The earlier cut wins whichever sign comes first: "1.2+b-3" keeps "1.2".
    for (const QChar cut : {QLatin1Char('-'), QLatin1Char('+')}) {
        const qsizetype at = version.indexOf(cut);
        if (at >= 0 && at < end)
            end = at;
    }
    std::array<qint64, positions> numbers{};
    const QList<QStringView> pieces = QStringView(version).first(end).split(u'.');
    for (int i = 0; i < positions && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 number = pieces[i].toLongLong(&ok);
        // A number too large for qint64 also fails to convert and counts as 0.
        numbers[i] = ok ? number : 0;
    }
    return numbers;
}

} // namespace

int compareVersions(const QString& a, const QString& b) {
    const auto left = numbersOf(a);
    const auto right = numbersOf(b);
    for (int i = 0; i < positions; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}

bool isDottedVersion(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]+){1,3}")));
    return pattern.match(text).hasMatch();
}

} // namespace mivo
