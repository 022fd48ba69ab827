#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

// The common content of a dialog, top to bottom: the title, an optional muted message, optional
// extra content and the actions in a row that wraps, aligned to the end of the reading direction.
// Stretched to the card's width and only as tall as its content.
class MivoDialogBody : public QWidget {
    Q_OBJECT

public:
    // Takes the actions and the extra content over.
    MivoDialogBody(const QString& title, const std::optional<QString>& message,
                   const QList<QWidget*>& actions, QWidget* extra = nullptr,
                   QWidget* parent = nullptr);
};

} // namespace mivo
