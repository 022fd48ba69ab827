#pragma once

#include "services/records/tutor_submission.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoButton;
class MivoScreen;

// One practice submission at "/tutor/submissions/<id>": its node and course, where it stands,
// its history, a way to report a problem with the review and, when the tutor asked for changes,
// the way to a new attempt.
class TutorSubmissionScreen : public QWidget {
    Q_OBJECT

public:
    TutorSubmissionScreen(QString submissionId, QWidget* parent);

    const QString& submissionId() const { return _submissionId; }

    // Follows the session (the enrolments give the way to a new attempt).
    void rebuild();

    MivoScreen* frame() const { return _frame; }
    const std::optional<TutorSubmission>& submission() const { return _submission; }
    MivoButton* reportButton() const { return _reportButton; }
    MivoButton* newAttemptButton() const { return _newAttempt; }

    void _load();
    // Asks for a message and reports the review as late or unsatisfactory.
    QCoro::Task<> _report();

    void _show(TutorSubmission submission);
    void _showError(const QString& error);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString _submissionId;
    MivoScreen* _frame = nullptr;
    std::optional<TutorSubmission> _submission;
    std::optional<QString> _error;
    MivoButton* _reportButton = nullptr;
    MivoButton* _newAttempt = nullptr;
};

} // namespace mivo
