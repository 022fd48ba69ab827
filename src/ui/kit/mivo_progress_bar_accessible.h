#pragma once

#include <QAccessibleWidget>

namespace mivo {

class MivoProgressBar;

// The accessibility node of a progress bar: its label and its value as a whole percentage.
class MivoProgressBarAccessible : public QAccessibleWidget {
public:
    explicit MivoProgressBarAccessible(MivoProgressBar* bar);

    // The nearest whole percentage of a share from 0 to 1 (halves round away from zero), as the
    // widget's language writes it: "43%", "۴۳٪".
    static QString percentText(qreal value, const QWidget* widget);

    QString text(QAccessible::Text t) const override;
};

} // namespace mivo
