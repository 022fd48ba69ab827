/*
 * Turns headings into the JSON text of the cache and back. encodeAll and decodeAll handle the list
 * and leave each element to toJson and fromJson, which must agree on the four short keys. As the
 * place on the page is stored to three decimals, a heading read back can differ from the one
 * written: 0.12345 returns as 0.123.
 */
#include "services/reading/heading.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mivo {

QJsonObject Heading::toJson() const {
    return {{QStringLiteral("t"), _text},
            {QStringLiteral("p"), _page},
            {QStringLiteral("y"), std::round(_y * 1000) / 1000},
            {QStringLiteral("l"), _level}};
}

std::optional<Heading> Heading::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value(QLatin1String("t"));
    const QJsonValue page = object.value(QLatin1String("p"));
    if (!text.isString() || !page.isDouble())
        return std::nullopt;
    const double pageNumber = page.toDouble();
    // A JSON number is a double: 3.0 passes and 3.5 is refused. The range test must come before
    // the cast, since casting a double that does not fit an int is undefined.
    if (pageNumber != std::trunc(pageNumber) || pageNumber < std::numeric_limits<int>::min() ||
        pageNumber > std::numeric_limits<int>::max())
        return std::nullopt;
    const QJsonValue y = object.value(QLatin1String("y"));
    const QJsonValue level = object.value(QLatin1String("l"));
    const double fraction = y.isDouble() ? std::clamp(y.toDouble(), 0.0, 1.0) : 0.0;
    // Cut and clamped while still a double, for the same reason: 2.9 gives 2 and 7 gives 3.
    const int levelNumber =
        level.isDouble() ? int(std::clamp(std::trunc(level.toDouble()), 1.0, 3.0)) : 1;
    return Heading(text.toString(), int(pageNumber), fraction, levelNumber);
}

QString Heading::encodeAll(const QList<Heading>& headings) {
    QJsonArray array;
    for (const Heading& heading : headings)
        array.append(heading.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<Heading> Heading::decodeAll(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QList<Heading> headings;
    if (!document.isArray())
        return headings;
    for (const QJsonValueConstRef item : document.array()) {
        if (std::optional<Heading> heading = fromJson(item))
            headings.append(std::move(*heading));
    }
    return headings;
}

} // namespace mivo
