#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// How the exercise views read the answer they are handed and build the next one. Answers come
// from the player, which may hold anything (an older shape, a value from the service): they are
// read leniently, and a value of the wrong shape reads as empty.

// The text form of one answer value: a text as it is, a number without a trailing ".0", a flag
// as "true" or "false"; null, none and an undefined value give the empty text; a list or object
// its compact JSON.
QString answerText(const QJsonValue& value);
QString answerText(const std::optional<QJsonValue>& value);

// The answer as a list of texts, each element in its text form; anything but a list reads as an
// empty list.
QStringList answerList(const std::optional<QJsonValue>& answer);

// The answer as pairs from left key to right text, in the map's key order; anything but a map
// reads as no pairs.
QList<QPair<QString, QString>> answerMatches(const std::optional<QJsonValue>& answer);
QJsonObject matchesValue(const QList<QPair<QString, QString>>& matches);

// `count` texts taken from the list: entries beyond its end are "".
QStringList gapTexts(const QStringList& list, int count);

// A passage cut at every run of two or more underscores: n runs give n + 1 parts, and gap i
// lies after part i. A single underscore is text.
QStringList passageParts(const QString& prompt);

// For each tile of a bank, whether its word is already used: the n-th tile of a text (counting
// from 1) is used when at least n of the gaps hold that text.
QList<bool> usedTiles(const QStringList& tiles, const QStringList& gaps);

// For each tile of a word-order exercise, whether it is still in the bank: each placed word
// takes the first free tile of the same text (a word no tile has takes none).
QList<bool> remainingTiles(const QStringList& tiles, const QStringList& placed);

// For each right item of a match, whether it is matched: the n-th item of a text (counting
// from 1) is matched when at least n pairs have that text.
QList<bool> matchedRightItems(const QStringList& right,
                              const QList<QPair<QString, QString>>& matches);

} // namespace mivo
