#pragma once

#include "services/records/tutor_submission.h"

#include <QWidget>

#include <optional>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoCard;

// A submission's events, one card each in the record's order: who did what on which attempt and
// when, the learner's answer or the tutor's words, and how many files came with it.
class SubmissionHistoryView : public QWidget {
    Q_OBJECT

public:
    SubmissionHistoryView(const TutorSubmission& submission, const AppStrings& strings,
                          QWidget* parent = nullptr);

    const QList<MivoCard*>& cards() const { return _cards; }

    // The direction of a comment: that of its first Latin or Arabic-script letter (ASCII
    // letters and U+00C0 to U+00FF run left to right, U+0600 to U+06FF right to left); none
    // when it has neither, so it takes the surrounding direction.
    static std::optional<Qt::LayoutDirection> commentDirection(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<MivoCard*> _cards;
    // Comments without a letter of either script: they follow the view's direction.
    QList<DirectedText*> _undirected;
};

} // namespace mivo
