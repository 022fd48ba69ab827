/*
 * Decides whether an answer to a lesson exercise or an exam item is right. Exercises are handed to
 * ExercisePayload, while exam items are graded here by their type: choices as sets, typed answers
 * against alternatives, blanks one by one, and other types by the recursive comparison in same().
 * Nothing is kept between calls.
 */
#include "answer_grader.h"

#include "models/exercise_payload.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace mivo::dev {

namespace {

// Punctuation turns into a space and not into nothing, so words it separates stay apart; the runs
// of spaces this leaves are then collapsed. "Hello,  World!" becomes "hello world", while
// apostrophes and hyphens are kept.
QString cleaned(const QString& text) {
    static const QRegularExpression punctuation(QStringLiteral("[^\\w\\s'\\-]"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return QString(text)
        .replace(punctuation, QStringLiteral(" "))
        .toLower()
        .replace(spaces, QStringLiteral(" "))
        .trimmed();
}

// Texts compare cleaned; lists item by item; objects member by member.
bool same(const QJsonValue& expected, const QJsonValue& given) {
    if (expected.isString())
        return given.isString() && cleaned(expected.toString()) == cleaned(given.toString());
    if (expected.isArray()) {
        const QJsonArray items = expected.toArray();
        const QJsonArray answers = given.toArray();
        // toArray() gives an empty array for any other kind of value, so without the isArray()
        // test an expected empty list would match a number.
        if (!given.isArray() || items.size() != answers.size())
            return false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!same(items[i], answers[i]))
                return false;
        }
        return true;
    }
    if (expected.isObject()) {
        const QJsonObject members = expected.toObject();
        const QJsonObject answers = given.toObject();
        // With equal sizes and a match for each expected key, the answer cannot hold extra
        // members.
        if (!given.isObject() || members.size() != answers.size())
            return false;
        for (auto member = members.begin(); member != members.end(); ++member) {
            if (!same(member.value(), answers.value(member.key())))
                return false;
        }
        return true;
    }
    // Numbers, booleans and null must agree in type too: 1 does not match "1".
    return expected == given;
}

bool anyOf(const QJsonArray& alternatives, const QJsonValue& given) {
    for (const QJsonValue& alternative : alternatives) {
        // A blank alternative is skipped, as it would otherwise accept an empty answer.
        if (!alternative.toString().trimmed().isEmpty() && same(alternative, given))
            return true;
    }
    return false;
}

// One list of alternatives per blank; a single blank may be answered with a text.
bool blanksRight(const QJsonArray& blanks, const QJsonValue& given) {
    // The text "cat" is graded as the list ["cat"], which fits one blank and fails the size check
    // for two.
    const QJsonArray answers = given.isString() ? QJsonArray{given} : given.toArray();
    if (blanks.isEmpty() || answers.size() != blanks.size())
        return false;
    for (qsizetype i = 0; i < blanks.size(); ++i) {
        if (!anyOf(blanks[i].toArray(), answers[i]))
            return false;
    }
    return true;
}

// Turns a list into a set that can be compared: ["b", "a", "b"] becomes ["a", "b"].
QStringList sortedTexts(const QJsonValue& value) {
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts.append(item.toString());
    texts.sort();
    texts.removeDuplicates();
    return texts;
}

} // namespace

bool AnswerGrader::exerciseIsRight(const QJsonObject& payload, const QJsonValue& answer) {
    // An exercise that gets no local verdict counts as wrong.
    return ExercisePayload::fromJson(payload, QString()).gradeLocally(answer).value_or(false);
}

QJsonValue AnswerGrader::exerciseSolution(const QJsonObject& payload) {
    return ExercisePayload::fromJson(payload, QString()).localSolution().value_or(QJsonValue());
}

bool AnswerGrader::examItemIsRight(const QJsonObject& item, const QJsonValue& answer) {
    const QString type = item.value("type").toString();
    const QJsonValue expected = item.value("answer");
    if (type == u"multiple_choice")
        return sortedTexts(answer) == sortedTexts(expected);
    if (type == u"short_answer" || type == u"listening")
        return anyOf(expected.toArray(), answer);
    if (type == u"fill_blank")
        return blanksRight(expected.toArray(), answer);
    if (type == u"speaking")
        return false;
    return same(expected, answer);
}

} // namespace mivo::dev
