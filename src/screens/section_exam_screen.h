#pragma once

#include "screens/exam/exam_listen_player.h"
#include "screens/exam/exam_match_board.h"
#include "screens/exam/exam_order_list.h"
#include "screens/exam/exam_recorder.h"
#include "screens/exam/exam_true_false.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <map>
#include <optional>

namespace mivo {

class CoreApi;
class DirectedText;
class ExamBlankSentence;
class ExamChoiceRow;
class LessonTextController;
class MivoButton;
class MivoCard;
class MivoNotice;
class MivoProgressBar;
class MivoScoreBar;
class MivoScreen;
class MivoTextField;
class StudyTracker;

// The page of a section exam, or of a course's placement test (no section key): the questions
// with their answer inputs, then the result with what can be done next: continue to the next
// section, try again, take the recommended starting point, or go back while a tutor reviews the
// answers. A pending result given at the start shows at once, as if just submitted. Time on the
// page counts as exam study.
//
// The page holds every answer and every text controller; the inputs show what it hands them and
// report each change. While a result shows, the questions are hidden.
class SectionExamScreen : public QWidget {
    Q_OBJECT

public:
    SectionExamScreen(QString enrollmentId, QString sectionKey, QJsonObject exam, bool isPlacement,
                      std::optional<QJsonObject> pendingResult, QWidget* parent);
    ~SectionExamScreen() override;

    // What shows the action button.
    enum class Action { submit, back, confirmPlacement, continueOn, retry };

    // --- rules ---
    // The direction of an exam text: right to left as soon as one code point is Arabic script.
    static Qt::LayoutDirection _promptDirection(const QString& text);
    // Whether an answer counts as missing: none, an empty text, list or object, or a list or
    // object holding an empty text or none. Spaces are an answer.
    static bool _isIncomplete(const QJsonValue& value);
    // The blanks of a prompt: runs of two or more underscores.
    static int _blankCount(const QString& text);
    // The object items of a definition's "items".
    static QList<QJsonObject> _itemsOf(const QJsonObject& exam);
    // An item's answer key: its "key", else "question-" and its position among the objects.
    static QString _itemKey(const QJsonObject& item, int position);

    // --- inputs ---
    const QString& enrollmentId() const { return _enrollmentId; }
    const QString& sectionKey() const { return _sectionKey; }
    const QJsonObject& exam() const { return _exam; }
    bool isPlacement() const { return _isPlacement; }

    // --- state ---
    const QJsonObject& answers() const { return _answers; }
    const std::optional<QJsonObject>& result() const { return _result; }
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QList<QJsonObject> _items() const { return _itemsOf(_exam); }
    bool _required() const;
    int passMark() const;
    int answeredCount() const;
    bool isPendingReview() const;
    bool isPassed() const;
    // Passed, or any placement result.
    bool isGoodResult() const;
    int score() const;
    QString _tutorFeedback() const;
    bool _hasUnchecked() const;
    Action action() const;

    // --- what is shown ---
    StudyTracker* tracker() const { return _tracker; }
    MivoScreen* frame() const { return _frame; }
    DirectedText* titleText() const { return _title; }
    DirectedText* introText() const { return _intro; }
    MivoCard* scoreCard() const { return _scoreCard; }
    DirectedText* scoreNumber() const { return _scoreNumber; }
    DirectedText* scoreCaption() const { return _scoreCaption; }
    // "examAnswered"; none while a result shows.
    DirectedText* answeredText() const { return _answered; }
    MivoScoreBar* scoreBar() const { return _scoreBar; }
    MivoProgressBar* placementProgress() const { return _placementProgress; }
    DirectedText* headline() const { return _headline; }
    DirectedText* detail() const { return _detail; }
    MivoNotice* uncheckedNotice() const { return _unchecked; }
    QWidget* feedbackBox() const { return _feedbackBox; }
    MivoNotice* errorNotice() const { return _errorNotice; }
    MivoButton* actionButton() const { return _button; }
    // The question cards in order; none while a result shows.
    QList<MivoCard*> questionCards() const;
    // The inputs of one item, while its card shows.
    QList<ExamChoiceRow*> choiceRows(const QString& key) const;
    MivoTextField* textField(const QString& key) const;
    ExamBlankSentence* blankSentence(const QString& key) const;
    ExamTrueFalse* trueFalse(const QString& key) const;
    ExamMatchBoard* matchBoard(const QString& key) const;
    ExamOrderList* orderList(const QString& key) const;
    // Takes the order as it stands for the answer; shown until the item has one.
    MivoButton* keepOrderButton(const QString& key) const;
    ExamRecorder* recorder(const QString& key) const;
    ExamListenPlayer* listenPlayer(const QString& key) const;
    // What the recorder or the listening player of an item was handed.
    std::optional<ExamRecorder::Inputs> recorderInputs(const QString& key) const;
    std::optional<ExamListenPlayer::Inputs> listenInputs(const QString& key) const;

    // --- operations ---
    LessonTextController* _controller(const QString& key);
    void _setBlank(const QString& itemKey, const QString& promptText);
    // Stores an item's answer and brings the page in line.
    void _store(const QString& key, const QJsonValue& value);
    void _remove(const QString& key);
    void _tapChoice(const QString& key, const QString& optionKey, bool multiple);
    // The ordering item's order as it stands becomes its answer.
    void _keepOrder(const QString& key, const QJsonObject& item);
    void _submit();
    void _retry();
    void _continue();
    void _confirmPlacement();
    // The action button's tap.
    void _act();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct ItemParts {
        QPointer<MivoCard> card;
        QList<QPointer<ExamChoiceRow>> choices;
        QStringList choiceKeys;
        QPointer<MivoTextField> field;
        QPointer<ExamBlankSentence> blanks;
        QPointer<ExamTrueFalse> trueFalse;
        QPointer<ExamMatchBoard> match;
        QPointer<ExamOrderList> order;
        QPointer<MivoButton> keepOrder;
        QPointer<ExamRecorder> recorder;
        QPointer<ExamListenPlayer> listen;
        std::optional<ExamRecorder::Inputs> recorderInputs;
        std::optional<ExamListenPlayer::Inputs> listenInputs;
    };

    CoreApi& _api() const;
    QString _heading() const;
    // Brings the page in line with the state: anew when the questions come or go, else in place.
    void _render();
    void _build();
    void _refresh();
    QWidget* _scoreCardContent();
    MivoCard* _questionCard(const QJsonObject& item, int position);
    MivoTextField* _textField(const QString& key, const QString& hint, const QString& prompt,
                              int lines);
    ExamTrueFalse::Inputs _trueFalseInputs(const QString& key, const QJsonObject& item);
    ExamMatchBoard::Inputs _matchInputs(const QString& key, const QJsonObject& item);
    ExamOrderList::Inputs _orderInputs(const QString& key, const QJsonObject& item);
    void _refreshItem(const QJsonObject& item, int position);
    ExamRecorder::Inputs _recorderInputs(const QString& key, const QJsonObject& prompt);
    ExamListenPlayer::Inputs _listenInputs(const QJsonObject& prompt);

    void _submitted(const QJsonObject& reply);
    // "recommendedStart" with the recommended lesson's title.
    QString _placementDetail() const;
    // Looks the recommended lesson's title up in the course's roadmap.
    void _findRecommendedTitle();
    void _failed(std::exception_ptr failure);

    QString _enrollmentId;
    QString _sectionKey;
    QJsonObject _exam;
    bool _isPlacement;

    QJsonObject _answers;
    std::map<QString, LessonTextController*> _controllers;
    std::optional<QJsonObject> _result;
    bool _busy = false;
    std::optional<QString> _error;

    bool _builtForResult = false;
    StudyTracker* _tracker = nullptr;
    MivoScreen* _frame = nullptr;
    DirectedText* _title = nullptr;
    DirectedText* _intro = nullptr;
    MivoCard* _scoreCard = nullptr;
    // The title of the lesson a placement recommends, once known.
    std::optional<QString> _recommendedTitle;
    DirectedText* _scoreNumber = nullptr;
    DirectedText* _scoreCaption = nullptr;
    DirectedText* _answered = nullptr;
    MivoScoreBar* _scoreBar = nullptr;
    MivoProgressBar* _placementProgress = nullptr;
    DirectedText* _headline = nullptr;
    DirectedText* _detail = nullptr;
    MivoNotice* _unchecked = nullptr;
    QWidget* _feedbackBox = nullptr;
    MivoNotice* _errorNotice = nullptr;
    MivoButton* _button = nullptr;
    QHash<QString, ItemParts> _parts;
};

} // namespace mivo
