#pragma once

#include <QAccessibleWidget>

namespace mivo {

// The accessibility node of an element that groups its content under one label (its accessible
// name): a card whose parts are read together.
class MivoGroupAccessible : public QAccessibleWidget {
public:
    explicit MivoGroupAccessible(QWidget* widget);
};

} // namespace mivo
