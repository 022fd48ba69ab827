/*
 * Gives a widget Qt's accessible node with the grouping role.
 */
#include "ui/kit/mivo_group_accessible.h"

namespace mivo {

MivoGroupAccessible::MivoGroupAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Grouping) {}

} // namespace mivo
