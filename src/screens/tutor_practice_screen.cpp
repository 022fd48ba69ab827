#include "screens/tutor_practice_screen.h"

namespace mivo {

TutorPracticeScreen::TutorPracticeScreen(QString courseId, QString nodeKey, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("TutorPracticeScreen"),
                        placeholderFrame(MivoDest::tutor, true, false, MivoPageWidth::compact),
                        parent) {
    _setArguments({placeholderArgument(QStringLiteral("courseId"), courseId),
                   placeholderArgument(QStringLiteral("nodeKey"), nodeKey)});
}

} // namespace mivo
