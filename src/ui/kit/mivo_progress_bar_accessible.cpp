#include "ui/kit/mivo_progress_bar_accessible.h"

#include "ui/kit/mivo_progress_bar.h"

#include <cmath>

namespace mivo {

MivoProgressBarAccessible::MivoProgressBarAccessible(MivoProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

QString MivoProgressBarAccessible::percentText(qreal value) {
    return QString::number(qint64(std::round(value * 100))) + u'%';
}

QString MivoProgressBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return percentText(static_cast<MivoProgressBar*>(widget())->value());
    return QAccessibleWidget::text(t);
}

} // namespace mivo
