#pragma once

#include "models/exercise_option.h"
#include "models/exercise_type.h"
#include "models/match_item.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace mivo {

// The question of an exercise block, with the rules that work without the service.
//
// Answers and solutions are JSON values, one shape per type: single choice the chosen key
// (text); multiple choice the chosen keys (list); true/false a flag; short answer and listening
// the typed text; fill-in and word bank one text per blank (list); matching an object from left
// key to the chosen right text; word order the placed tiles (list).
class ExercisePayload {
public:
    // `seed` (the block's key) fixes the order of derived tiles and of a derived right column.
    // Throws RecordTypeError for "points", "is_true" or an option member of the wrong type;
    // every other member of the wrong type reads as absent.
    static ExercisePayload fromJson(const QJsonObject& object, const QString& seed);

    ExerciseType type() const { return _type; }
    // In gap exercises every run of two or more underscores is a blank.
    const QString& prompt() const { return _prompt; }
    // None lets the views derive the direction of the answer inputs from the prompt.
    std::optional<Qt::LayoutDirection> inputDir() const { return _inputDir; }
    const QList<ExerciseOption>& options() const { return _options; }
    const QStringList& acceptedAnswers() const { return _acceptedAnswers; }
    // Per blank, the accepted alternatives.
    const QList<QStringList>& gapAnswers() const { return _gapAnswers; }
    int points() const { return _points; }
    const QString& feedback() const { return _feedback; }
    const QString& hint() const { return _hint; }
    const QString& translation() const { return _translation; }
    const QString& assetId() const { return _assetId; }
    const QStringList& tiles() const { return _tiles; }
    const QList<MatchItem>& left() const { return _left; }
    const QStringList& right() const { return _right; }
    std::optional<bool> isTrue() const { return _isTrue; }
    // The right match: left key to right text, each key at its first position in the payload
    // (the match colours follow this order), with the last right text given for it.
    const QList<QPair<QString, QString>>& pairs() const { return _pairs; }
    const QString& sentence() const { return _sentence; }

    int blankCount() const;
    // Whether the answer is complete enough to be checked.
    bool isAnswered(const QJsonValue& answer) const;
    // Right or wrong; none when the payload holds nothing to grade against. Answers of the
    // wrong shape are wrong.
    std::optional<bool> gradeLocally(const QJsonValue& answer) const;
    // The expected answer, in the answer's shape.
    std::optional<QJsonValue> localSolution() const;
    // A solution as one line of text; none (or null) gives the empty text.
    QString describe(const std::optional<QJsonValue>& solution) const;

private:
    ExercisePayload() = default;

    QStringList _correctKeys() const;
    std::optional<bool> _gradeChoice(const QJsonValue& answer) const;
    std::optional<bool> _gradeBlanks(const QJsonValue& answer) const;
    std::optional<bool> _gradePairs(const QJsonValue& answer) const;
    std::optional<bool> _gradeOrder(const QJsonValue& answer) const;
    QString _describeChoice(const QJsonValue& solution) const;
    QString _describePairs(const QJsonObject& solution) const;

    ExerciseType _type = ExerciseType::singleChoice;
    QString _prompt;
    std::optional<Qt::LayoutDirection> _inputDir;
    QList<ExerciseOption> _options;
    QStringList _acceptedAnswers;
    QList<QStringList> _gapAnswers;
    int _points = 1;
    QString _feedback;
    QString _hint;
    QString _translation;
    QString _assetId;
    QStringList _tiles;
    QList<MatchItem> _left;
    QStringList _right;
    std::optional<bool> _isTrue;
    QList<QPair<QString, QString>> _pairs;
    QString _sentence;
};

} // namespace mivo
