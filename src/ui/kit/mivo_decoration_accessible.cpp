/*
 * Keeps the state flags of the base node and adds invisible to them, whether or not the widget is
 * on screen.
 */
#include "ui/kit/mivo_decoration_accessible.h"

namespace mivo {

MivoDecorationAccessible::MivoDecorationAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Graphic) {}

QAccessible::State MivoDecorationAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
}

} // namespace mivo
