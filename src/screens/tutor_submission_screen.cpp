#include "screens/tutor_submission_screen.h"

namespace mivo {

TutorSubmissionScreen::TutorSubmissionScreen(QString submissionId, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("TutorSubmissionScreen"),
                        placeholderFrame(MivoDest::tutor, true, false, MivoPageWidth::compact),
                        parent) {
    _setArguments({placeholderArgument(QStringLiteral("submissionId"), submissionId)});
}

} // namespace mivo
