#pragma once

#include <QAccessibleWidget>

namespace mivo {

// The accessibility node of a decoration that assistive technology skips: a picture whose
// meaning the surrounding element already carries.
class MivoDecorationAccessible : public QAccessibleWidget {
public:
    explicit MivoDecorationAccessible(QWidget* widget);

    QAccessible::State state() const override;
};

} // namespace mivo
