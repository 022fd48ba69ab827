#pragma once

#include "models/exercise_payload.h"
#include "screens/lesson/lesson_media_loaders.h"
#include "screens/lesson/lesson_text_controller.h"

#include <QJsonValue>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mivo {

class WordTile;

// The answer input of one exercise block. It owns no answer: it draws the answer it is given and
// hands every change to `onChanged` as a whole new value; the player stores it and hands it back
// through setInputs().
class ExerciseView : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString blockKey;
        ExercisePayload payload;
        // None before any input.
        std::optional<QJsonValue> answer;
        std::function<void(const QJsonValue&)> onChanged;
        LessonControllerFor controllerFor;
        bool locked = false;
        // Right (true) or wrong (false) after a check; none before one.
        std::optional<bool> result;
        // Handed to every audio button of the view; empty in the sample lesson.
        MediaLoader loadMedia;
    };

    ExerciseView(Inputs inputs, QWidget* parent);
    ~ExerciseView() override;

    const QString& blockKey() const { return _inputs.blockKey; }
    const Inputs& inputs() const { return _inputs; }

    // New inputs for the same block: the view updates in place, so focus, the caret and the
    // selected left row of a match stay. A view for another block is a new view.
    void setInputs(Inputs inputs);

    // The left row of a match exercise picked to be paired next; none when no row is.
    const std::optional<QString>& selectedLeft() const { return _selectedLeft; }

private:
    struct Elements;

    // Makes the elements of the exercise; they are then only updated.
    void _build();
    // Brings the elements in line with the answer, the lock and the result.
    void _refresh();
    // An answer from a tile: reported with a tick unless the view is locked.
    void _answer(const QJsonValue& value);
    // An answer typed: reported as it is.
    void _typed(const QJsonValue& value);
    // Hands a new answer to the player.
    void _report(const QJsonValue& value);

    QWidget* _header();
    QWidget* _body();
    QWidget* _choices();
    QWidget* _trueFalse();
    QWidget* _textAnswer();
    QWidget* _passage(const std::function<QWidget*(int gap, QWidget* parent)>& gapElement);
    QWidget* _fillBlank();
    QWidget* _wordBank();
    QWidget* _wordOrder();
    QWidget* _matchPairs();

    void _refreshChoices();
    void _refreshTextAnswer();
    void _refreshFillBlank();
    void _refreshWordBank();
    void _refreshWordOrder();
    void _refreshMatchPairs();
    // What screen readers hear of the checked answer, and of a pair (none without a partner).
    QString _resultText() const;
    QString _pairedText(const std::optional<QString>& partner) const;

    void _tapChoice(int index);
    void _tapBankTile(int index);
    void _tapSlot(int gap);
    void _tapPlaced(int position);
    void _tapOrderTile(int index);
    // Puts the keyboard focus on the word tile, or when there is none on the last shown tile of
    // `otherwise`.
    void _focusWord(WordTile* tile, const QList<WordTile*>& otherwise);
    void _tapLeft(int index);
    void _tapRight(int index);

    Inputs _inputs;
    std::optional<QString> _selectedLeft;
    std::unique_ptr<Elements> _elements;
};

} // namespace mivo
