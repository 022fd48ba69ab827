/*
 * Words a progress bar's value for screen readers. percentText() serves both the node's own answer
 * and the bar's change event, so the two read alike.
 */
#include "ui/kit/mivo_progress_bar_accessible.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_progress_bar.h"

#include <algorithm>
#include <cmath>

namespace mivo {

MivoProgressBarAccessible::MivoProgressBarAccessible(MivoProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

QString MivoProgressBarAccessible::percentText(qreal value, const QWidget* widget) {
    // Clamped here as well because callers can pass any share: 0.125 gives 13, and 1.2 gives 100.
    const qint64 percent = qint64(std::round(std::clamp(value, 0.0, 1.0) * 100));
    return AppStrings::of(widget).text(QStringLiteral("percent"),
                                       {{QStringLiteral("percent"), percent}});
}

QString MivoProgressBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return percentText(static_cast<MivoProgressBar*>(widget())->value(), widget());
    // The label arrives this way, as the accessible name that setLabel() puts on the widget.
    return QAccessibleWidget::text(t);
}

} // namespace mivo
