/*
 * Turns the JSON of an exercise into a question that can check, grade, solve and describe answers
 * by itself. fromJson fills the fields once and derives the tiles or match columns that the
 * payload leaves out. After that, the const methods switch on _type and read those fields:
 * gradeLocally and describe pass the longer rules on to the private _grade and _describe methods.
 * A result of none from grading means there is nothing to compare with, which callers must keep
 * apart from a wrong answer.
 */
#include "models/exercise_payload.h"

#include "models/answer_folding.h"
#include "models/stable_shuffle.h"
#include "services/record_reader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace mivo {

namespace {

// Any run of white space counts as one separator, line breaks included: "  The  cat\nsat " gives
// "The", "cat" and "sat".
QStringList words(const QString& text) {
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Only the exact lower-case names count; other text, the empty one included, gives none, so the
// views fall back on the prompt.
std::optional<Qt::LayoutDirection> directionNamed(const QString& name) {
    if (name == QLatin1String("rtl"))
        return Qt::RightToLeft;
    if (name == QLatin1String("ltr"))
        return Qt::LeftToRight;
    return std::nullopt;
}

// Tiles of a word bank: the first alternative of every blank that has one.
QStringList firstAlternatives(const QList<QStringList>& blanks) {
    QStringList firsts;
    for (const QStringList& alternatives : blanks) {
        // Skipping a blank without alternatives keeps first() off an empty list. The blanks [is,
        // was], [] and [on] give the tiles "is" and "on", so a tile's place says nothing about its
        // blank.
        if (!alternatives.isEmpty())
            firsts.append(alternatives.first());
    }
    return firsts;
}

QSet<QString> textFormSet(const QJsonValue& value) {
    const QStringList texts = RecordReader::textForms(value.toArray());
    return QSet<QString>(texts.begin(), texts.end());
}

bool isBlankText(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

ExercisePayload ExercisePayload::fromJson(const QJsonObject& object, const QString& seed) {
    const RecordReader reader(object);
    ExercisePayload payload;
    // The type, gap answers, sentence and distractors must be read before the tiles, which may be
    // built from them.
    payload._type = exerciseTypeOf(reader.looseText("question_type"));

    for (const QJsonValue& blank : reader.looseList("gap_answers"))
        payload._gapAnswers.append(RecordReader::textForms(blank.toArray()));
    payload._sentence = reader.looseText("sentence");
    const QStringList distractors = RecordReader::textForms(reader.looseList("distractors"));

    payload._tiles = RecordReader::textForms(reader.looseList("tiles"));
    // Tiles sent in the payload win; these are derived only when there are none. The sentence "The
    // cat sat" with the distractor "dog" gives four tiles, shuffled together so that the
    // distractor does not stand out at the end.
    if (payload._tiles.isEmpty() && payload._type == ExerciseType::wordOrder &&
        !payload._sentence.isEmpty())
        payload._tiles = stableShuffle(seed, words(payload._sentence) + distractors);
    if (payload._tiles.isEmpty() && payload._type == ExerciseType::wordBank &&
        !payload._gapAnswers.isEmpty())
        payload._tiles = stableShuffle(seed, firstAlternatives(payload._gapAnswers) + distractors);

    for (const QJsonObject& row : RecordReader::objectItems(reader.looseList("left"))) {
        const RecordReader item(row);
        payload._left.append(MatchItem(item.looseText("key"), item.looseText("text")));
    }
    payload._right = RecordReader::textForms(reader.looseList("right"));
    // Both lists get one entry per pair, duplicates included, while _pairs keeps one entry per
    // key. They stay apart from _left and _right because they are used only if the payload has no
    // left column.
    QList<MatchItem> pairRows;
    QStringList pairRights;
    for (const QJsonObject& pair : RecordReader::objectItems(reader.looseList("pairs"))) {
        const RecordReader item(pair);
        pairRows.append(MatchItem(item.looseText("key"), item.looseText("left")));
        pairRights.append(item.looseText("right"));
        const QString key = item.looseText("key");
        // A linear search keeps _pairs in payload order, which a hash would lose. The pairs a-one,
        // b-two, a-three end up as a-three, b-two.
        const auto same = std::find_if(payload._pairs.begin(), payload._pairs.end(),
                                       [&key](const auto& pair) { return pair.first == key; });
        if (same == payload._pairs.end())
            payload._pairs.append({key, item.looseText("right")});
        else
            same->second = item.looseText("right"); // the later text wins, the place stays
    }
    // Without a left column the pairs give both columns, whatever the type.
    if (payload._left.isEmpty() && !pairRows.isEmpty()) {
        payload._left = pairRows;
        // This replaces any "right" list read above. Without the shuffle, each right text would
        // stand level with its own left text and give the match away.
        payload._right = stableShuffle(seed, pairRights);
    }

    payload._prompt = reader.looseText("prompt");
    payload._inputDir = directionNamed(reader.looseText("input_dir"));
    for (const QJsonObject& option : RecordReader::objectItems(reader.looseList("options")))
        payload._options.append(ExerciseOption::fromJson(option));
    payload._acceptedAnswers = RecordReader::textForms(reader.looseList("accepted_answers"));
    payload._points = reader.integer("points", 1);
    payload._feedback = reader.looseText("feedback");
    payload._hint = reader.looseText("hint");
    payload._translation = reader.looseText("translation");
    payload._assetId = reader.looseText("asset_id");
    // Kept optional, so that a missing flag stays different from false: gradeLocally gives no
    // grade for the first and compares with the second.
    payload._isTrue = reader.optionalFlag("is_true");
    return payload;
}

int ExercisePayload::blankCount() const {
    // The greedy pattern takes a whole run as one match: "I ___ to __ school" has two blanks, and
    // a single underscore is none. Being static, the expression is built once and shared by all
    // payloads.
    static const QRegularExpression blank(QStringLiteral("_{2,}"));
    int count = 0;
    for (QRegularExpressionMatchIterator runs = blank.globalMatch(_prompt); runs.hasNext();
         runs.next())
        ++count;
    return count;
}

// Looks only at shape and completeness, never at whether the answer is right.
bool ExercisePayload::isAnswered(const QJsonValue& answer) const {
    switch (_type) {
    case ExerciseType::singleChoice:
        return answer.isString() && !answer.toString().isEmpty();
    case ExerciseType::multipleChoice:
    case ExerciseType::wordOrder:
        return answer.isArray() && !answer.toArray().isEmpty();
    case ExerciseType::trueFalse:
        // False is as much an answer as true, so only the JSON type is tested.
        return answer.isBool();
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType:
        return answer.isString() && !isBlankText(answer.toString());
    case ExerciseType::fillBlank:
    case ExerciseType::wordBank: {
        // The number of texts is held against the blanks in the prompt, not against _gapAnswers.
        if (!answer.isArray() || answer.toArray().size() != blankCount())
            return false;
        const QStringList texts = RecordReader::textForms(answer.toArray());
        // One text of nothing but white space leaves the whole answer incomplete.
        return std::none_of(texts.begin(), texts.end(), isBlankText);
    }
    case ExerciseType::matchPairs:
        return answer.isObject() && answer.toObject().size() == _left.size();
    }
    return false;
}

std::optional<bool> ExercisePayload::gradeLocally(const QJsonValue& answer) const {
    switch (_type) {
    case ExerciseType::singleChoice:
    case ExerciseType::multipleChoice:
        return _gradeChoice(answer);
    case ExerciseType::trueFalse:
        if (!_isTrue)
            return std::nullopt;
        // The type test comes first because toBool() turns a value of another type into false,
        // which would pass as right when the expected flag is false.
        return answer.isBool() && answer.toBool() == *_isTrue;
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType: {
        if (_acceptedAnswers.isEmpty())
            return std::nullopt;
        // Listening shares the spoken folding with word order; a typed short answer is compared
        // under the clean one, as blanks and pairs are.
        const AnswerFolding folding =
            _type == ExerciseType::shortAnswer ? AnswerFolding::clean : AnswerFolding::spoken;
        return answer.isString() && matchesAny(_acceptedAnswers, answer.toString(), folding);
    }
    case ExerciseType::fillBlank:
    case ExerciseType::wordBank:
        return _gradeBlanks(answer);
    case ExerciseType::matchPairs:
        return _gradePairs(answer);
    case ExerciseType::wordOrder:
        return _gradeOrder(answer);
    }
    return std::nullopt;
}

std::optional<QJsonValue> ExercisePayload::localSolution() const {
    switch (_type) {
    case ExerciseType::singleChoice: {
        const QStringList correct = _correctKeys();
        if (correct.isEmpty())
            return std::nullopt;
        // The shape of a single choice has room for one key, so the first correct option stands
        // for all, although _gradeChoice accepts any of them.
        return QJsonValue(correct.first());
    }
    case ExerciseType::multipleChoice:
        return QJsonArray::fromStringList(_correctKeys());
    case ExerciseType::trueFalse:
        if (!_isTrue)
            return std::nullopt;
        return QJsonValue(*_isTrue);
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType:
        if (_acceptedAnswers.isEmpty())
            return std::nullopt;
        return QJsonValue(_acceptedAnswers.first());
    case ExerciseType::fillBlank:
    case ExerciseType::wordBank: {
        QJsonArray firsts;
        // value(0) gives an empty text for a blank without alternatives, so each entry stays at
        // the index of its blank; leaving one out would shift those after it.
        for (const QStringList& alternatives : _gapAnswers)
            firsts.append(alternatives.value(0));
        return firsts;
    }
    case ExerciseType::matchPairs: {
        if (_pairs.isEmpty())
            return std::nullopt;
        QJsonObject pairs;
        for (const auto& [key, right] : _pairs)
            pairs.insert(key, right);
        return pairs;
    }
    case ExerciseType::wordOrder:
        if (_sentence.isEmpty())
            return std::nullopt;
        // Split from the sentence and not taken from _tiles, which are shuffled and may hold
        // distractors.
        return QJsonArray::fromStringList(words(_sentence));
    }
    return std::nullopt;
}

// Each type with a layout of its own returns from the switch. The others, and matching or word
// order solutions of an unexpected shape, leave it and are written generically: a list joined by
// dots, anything else as a single text.
QString ExercisePayload::describe(const std::optional<QJsonValue>& solution) const {
    if (!solution || solution->isNull() || solution->isUndefined())
        return QString();
    switch (_type) {
    case ExerciseType::singleChoice:
    case ExerciseType::multipleChoice:
        return _describeChoice(*solution);
    case ExerciseType::trueFalse:
        return QString();
    case ExerciseType::matchPairs:
        if (solution->isObject())
            return _describePairs(solution->toObject());
        break;
    case ExerciseType::wordOrder:
        if (solution->isArray())
            return RecordReader::textForms(solution->toArray()).join(QLatin1Char(' '));
        break;
    default:
        break;
    }
    if (solution->isArray())
        return RecordReader::textForms(solution->toArray()).join(QStringLiteral(" · "));
    return RecordReader::textForm(*solution);
}

std::optional<bool> ExercisePayload::_gradeChoice(const QJsonValue& answer) const {
    const QStringList correct = _correctKeys();
    if (correct.isEmpty())
        return std::nullopt;
    if (_type == ExerciseType::singleChoice)
        return answer.isString() && correct.contains(answer.toString());
    // Compared as sets, so order and repeats do not matter: with a and b correct, [b, a, a] is
    // right, while [a] and [a, b, c] are wrong. An answer that is no list gives an empty set,
    // which cannot equal the non-empty correct one.
    return textFormSet(answer) == QSet<QString>(correct.begin(), correct.end());
}

QStringList ExercisePayload::_correctKeys() const {
    QStringList keys;
    for (const ExerciseOption& option : _options) {
        if (option.isCorrect())
            keys.append(option.key());
    }
    return keys;
}

std::optional<bool> ExercisePayload::_gradeBlanks(const QJsonValue& answer) const {
    if (_gapAnswers.isEmpty())
        return std::nullopt;
    const QStringList texts = RecordReader::textForms(answer.toArray());
    // Equal sizes keep the index into _gapAnswers in range below. toArray() gives an empty array
    // for any other type, hence the separate shape test.
    if (!answer.isArray() || texts.size() != _gapAnswers.size())
        return false;
    for (qsizetype blank = 0; blank < texts.size(); ++blank) {
        // Blanks are graded by position: the right words in swapped blanks are wrong, and one miss
        // fails the whole answer.
        if (!matchesAny(_gapAnswers[blank], texts[blank], AnswerFolding::clean))
            return false;
    }
    return true;
}

std::optional<bool> ExercisePayload::_gradePairs(const QJsonValue& answer) const {
    if (_pairs.isEmpty())
        return std::nullopt;
    const QJsonObject chosen = answer.toObject();
    // The sizes can be compared because fromJson keeps each key once in _pairs; an additional key
    // in the answer makes it wrong.
    if (!answer.isObject() || chosen.size() != _pairs.size())
        return false;
    // Compared without the blank rule: an empty right text matches an empty choice.
    for (const auto& [key, right] : _pairs) {
        const QString choice = RecordReader::textForm(chosen.value(key));
        if (foldAnswer(choice, AnswerFolding::clean) != foldAnswer(right, AnswerFolding::clean))
            return false;
    }
    return true;
}

std::optional<bool> ExercisePayload::_gradeOrder(const QJsonValue& answer) const {
    if (_sentence.isEmpty())
        return std::nullopt;
    if (!answer.isArray() || answer.toArray().isEmpty())
        return false;
    // The tiles are graded as one line, so "The", "cat", "sat" is compared as "The cat sat". It
    // may match the sentence or any accepted answer, which allows for other word orders.
    const QString placed = RecordReader::textForms(answer.toArray()).join(QLatin1Char(' '));
    return matchesAny(QStringList{_sentence} + _acceptedAnswers, placed, AnswerFolding::spoken);
}

// A single key is wrapped in a list so that both choice types share the loop. The texts follow the
// order of the options, not of the solution: with a "Red" and b "Blue", [b, a] reads "Red · Blue".
// Keys that no option has are left out.
QString ExercisePayload::_describeChoice(const QJsonValue& solution) const {
    const QStringList chosen = solution.isArray() ? RecordReader::textForms(solution.toArray())
                                                  : QStringList{RecordReader::textForm(solution)};
    QStringList texts;
    for (const ExerciseOption& option : _options) {
        if (chosen.contains(option.key()))
            texts.append(option.text());
    }
    return texts.join(QStringLiteral(" · "));
}

// Rows follow the left column, since a QJsonObject does not keep the order of insertion. A row a
// "dog" with the solution a: "Hund" reads "dog → Hund".
QString ExercisePayload::_describePairs(const QJsonObject& solution) const {
    QStringList rows;
    for (const MatchItem& row : _left)
        rows.append(row.left() + QStringLiteral(" → ") +
                    RecordReader::textForm(solution.value(row.key())));
    return rows.join(QStringLiteral(" · "));
}

} // namespace mivo
