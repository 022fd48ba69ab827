#include "screens/section_exam_screen.h"

namespace mivo {

namespace {

MivoScreenOptions examFrame() {
    MivoScreenOptions options = MivoScreenOptions::barAbove(MivoDest::courses, MivoPageWidth::exam);
    options.showBack = true;
    return options;
}

} // namespace

SectionExamScreen::SectionExamScreen(QString enrollmentId, QString sectionKey,
                                     QJsonObject definition, bool placement,
                                     std::optional<QJsonObject> pending, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("SectionExamScreen"), examFrame(), parent) {
    _setArguments({
        placeholderArgument(QStringLiteral("enrollmentId"), enrollmentId),
        placeholderArgument(QStringLiteral("sectionKey"), sectionKey),
        placeholderArgument(QStringLiteral("definition"), definition.keys().join(u',')),
        placeholderArgument(QStringLiteral("placement"), placement),
        placeholderArgument(QStringLiteral("pending"), pending.has_value()),
    });
}

} // namespace mivo
