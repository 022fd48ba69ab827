#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

class MivoPressable;

// A section heading: the title filling the row and, when given, an action at its end (light
// blue text that turns white under the mouse). 12 px of space below.
class HomeSectionTitle : public QWidget {
    Q_OBJECT

public:
    HomeSectionTitle(const QString& title, const std::optional<QString>& actionLabel = std::nullopt,
                     QWidget* parent = nullptr);

    // The action, when there is one.
    MivoPressable* action() const { return _action; }

signals:
    void actionTapped();

private:
    MivoPressable* _action = nullptr;
};

} // namespace mivo
