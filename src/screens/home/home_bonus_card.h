#pragma once

#include "services/records/tutor_submission.h"
#include "ui/kit/mivo_card.h"

namespace mivo {

class AppStrings;

// The learner's open practice with the tutor: its lesson, where the review stands in words and
// as four steps (sent, review, feedback, done). Tapped: the owner opens the tutoring page.
class HomeBonusCard : public MivoCard {
    Q_OBJECT

public:
    static constexpr int stepCount = 4;

    HomeBonusCard(const TutorSubmission& submission, const AppStrings& strings,
                  QWidget* parent = nullptr);

    // Where the review of a submission in the status stands, in words.
    static QString statusText(const AppStrings& strings, const QString& status);
    // How many of the four steps are filled for the status.
    static int filledSteps(const QString& status);

    // The bar of steps, for looking at its paint.
    QWidget* steps() const { return _steps; }

private:
    QWidget* _steps = nullptr;
};

} // namespace mivo
