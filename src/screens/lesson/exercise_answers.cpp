/*
 * Converts between the JSON answers of the exercises and the texts, pairs and flags their views
 * work with. The answer readers check the type first and go through answerText for each element,
 * so a wrong shape ends as an empty result and not as an error. The tile functions are separate
 * from JSON: they compare plain texts and tell equal texts apart by position. No state is kept
 * between calls, so the flags are worked out anew from the current lists.
 */
#include "screens/lesson/exercise_answers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace mivo {

namespace {

// How many times the text occurs among the items before the index, counting from 1 for the item
// itself.
int occurrence(const QStringList& items, qsizetype index) {
    int n = 0;
    // The index itself is included, so the result is at least 1; the index must lie within the
    // list. In [a, b, a], index 2 gives 2.
    for (qsizetype i = 0; i <= index; ++i) {
        if (items[i] == items[index])
            ++n;
    }
    return n;
}

} // namespace

QString answerText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers go through qint64, so 3.0 reads "3". The checks for finite values and for
        // size keep the cast within range; other numbers, such as 2.5, take the general form
        // below.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    }
    return {};
}

QString answerText(const std::optional<QJsonValue>& value) {
    return value ? answerText(*value) : QString();
}

QStringList answerList(const std::optional<QJsonValue>& answer) {
    QStringList list;
    if (!answer || !answer->isArray())
        return list;
    for (const QJsonValue& item : answer->toArray())
        list.append(answerText(item));
    return list;
}

QList<QPair<QString, QString>> answerMatches(const std::optional<QJsonValue>& answer) {
    QList<QPair<QString, QString>> matches;
    if (!answer || !answer->isObject())
        return matches;
    const QJsonObject object = answer->toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        matches.append({it.key(), answerText(QJsonValue(it.value()))});
    return matches;
}

QJsonObject matchesValue(const QList<QPair<QString, QString>>& matches) {
    QJsonObject object;
    // A later pair with the same key replaces the earlier one.
    for (const auto& [key, text] : matches)
        object.insert(key, text);
    return object;
}

QStringList gapTexts(const QStringList& list, int count) {
    QStringList texts;
    // Entries beyond the count are dropped, and a count of 0 or less gives an empty list.
    for (int i = 0; i < count; ++i)
        texts.append(i < list.size() ? list[i] : QString());
    return texts;
}

QStringList passageParts(const QString& prompt) {
    // "a __ b ___ c" gives "a ", " b " and " c". Empty parts are kept, so a gap at the very start
    // still has a part before it.
    static const QRegularExpression gap(QStringLiteral("_{2,}"));
    return prompt.split(gap);
}

QList<bool> usedTiles(const QStringList& tiles, const QStringList& gaps) {
    QList<bool> used;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        // An empty tile counts as held 0 times and so is never used, even though unfilled gaps are
        // empty texts too. Tiles [x, x] with gaps [x, ""] give true, false.
        const qsizetype held = tiles[i].isEmpty() ? 0 : gaps.count(tiles[i]);
        used.append(held >= occurrence(tiles, i));
    }
    return used;
}

QList<bool> remainingTiles(const QStringList& tiles, const QStringList& placed) {
    QList<bool> remaining(tiles.size(), true);
    for (const QString& word : placed) {
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            // Only a tile that is still free can be taken, and the break stops one word from
            // taking several. Tiles [x, x] with x placed once give false, true.
            if (remaining[i] && tiles[i] == word) {
                remaining[i] = false;
                break;
            }
        }
    }
    return remaining;
}

QList<bool> matchedRightItems(const QStringList& right,
                              const QList<QPair<QString, QString>>& matches) {
    QList<bool> matched;
    for (qsizetype i = 0; i < right.size(); ++i) {
        qsizetype pairs = 0;
        for (const auto& pair : matches) {
            // The left keys play no part. Right items [x, x] with a single pair to x give true,
            // false.
            if (pair.second == right[i])
                ++pairs;
        }
        matched.append(pairs >= occurrence(right, i));
    }
    return matched;
}

} // namespace mivo
