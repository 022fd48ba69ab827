#pragma once

#include "services/records/roadmap_node.h"
#include "services/records/tutoring_overview.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoButton;
class MivoIconButton;
class MivoNotice;
class MivoScreen;
class MivoTextField;
class StudyTracker;

// The practice page of a roadmap node at "/courses/<course>/practice/<node>": the node, the
// learner's submission for it with its review history and, while a new answer may be sent, a
// form with the answer's text and up to five recordings or pictures. Time on the page counts as
// study with the tutor.
class TutorPracticeScreen : public QWidget {
    Q_OBJECT

public:
    // One file uploaded for the answer.
    struct Attachment {
        QString assetId;
        QString fileName;
        bool audio = false;
    };

    static constexpr int answerLength = 10000;

    TutorPracticeScreen(QString courseId, QString nodeKey, QWidget* parent);

    const QString& courseId() const { return _courseId; }
    const QString& nodeKey() const { return _nodeKey; }

    MivoScreen* frame() const { return _frame; }
    StudyTracker* tracker() const { return _tracker; }
    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    const QList<Attachment>& attachments() const { return _attachments; }
    const std::optional<TutorSubmission>& submission() const { return _submission; }
    // A new answer may be sent: the plan is active and there is no submission yet, or the tutor
    // asked for changes.
    bool canSend() const;
    // The form's parts while it is shown.
    MivoTextField* answerField() const { return _field; }
    MivoButton* attachButton() const { return _attachButton; }
    MivoButton* sendButton() const { return _sendButton; }
    QList<MivoIconButton*> removeButtons() const;
    // The page's title as shown.
    QString title() const;

    QCoro::Task<> _load();
    QCoro::Task<> _attach();
    QCoro::Task<> _send();
    void _remove(qsizetype index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _rebuild();
    QWidget* _form();
    // The busy state set on the form's parts shown, not by building them again: the button
    // pressed keeps the keyboard, loading, and a screen reader hears nothing on the way.
    void _showBusy();

    QString _courseId;
    QString _nodeKey;
    MivoScreen* _frame = nullptr;
    StudyTracker* _tracker = nullptr;
    // The answer's text, kept over rebuilds of the form.
    QString _answer;
    std::optional<RoadmapNode> _node;
    QString _enrollmentId;
    std::optional<TutoringOverview> _overview;
    std::optional<TutorSubmission> _submission;
    QList<Attachment> _attachments;
    bool _loading = true;
    bool _busy = false;
    std::optional<QString> _error;
    QString _title;
    MivoTextField* _field = nullptr;
    MivoButton* _attachButton = nullptr;
    MivoButton* _sendButton = nullptr;
    QPointer<MivoNotice> _errorNotice;
    QList<MivoIconButton*> _removes;
    // Whether the keyboard is in the answer's form as last built.
    bool _keyboardInForm() const;

    // The answer's form as last built, and which of its actions under way was taken from the
    // keyboard. A sent answer: once it has gone the keyboard goes to the status in the form's
    // place, else back to the send button. An attached file: the keyboard stays on the attach
    // button, or goes to the file's row once no more may be attached.
    enum class KeyboardFrom { Nowhere, Send, Attach };
    QPointer<QWidget> _formWidget;
    KeyboardFrom _keyboardFrom = KeyboardFrom::Nowhere;
};

} // namespace mivo
