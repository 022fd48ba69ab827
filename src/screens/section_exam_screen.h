#pragma once

#include "screens/placeholder_screen.h"

#include <QJsonObject>

#include <optional>

namespace mivo {

// A section exam, or the placement test (an empty section key). A pending result is shown at
// once. Not built yet: a placeholder.
class SectionExamScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    SectionExamScreen(QString enrollmentId, QString sectionKey, QJsonObject definition,
                      bool placement, std::optional<QJsonObject> pending, QWidget* parent);
};

} // namespace mivo
