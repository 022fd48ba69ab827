#pragma once

#include <QWidget>

namespace mivo {

// The size a widget asks for: its size hint, with a fixed or minimum size standing in for a
// missing hint.
inline QSize mivoWantedSize(const QWidget* widget) {
    return widget->sizeHint().expandedTo(widget->minimumSize());
}

} // namespace mivo
