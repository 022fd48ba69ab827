#pragma once

#include <QAccessibleWidget>

namespace mivo {

class MivoProgressBar;

// The accessibility node of a progress bar: its label and its value as a whole percentage.
class MivoProgressBarAccessible : public QAccessibleWidget {
public:
    explicit MivoProgressBarAccessible(MivoProgressBar* bar);

    // The nearest whole percentage with Western digits and "%" (halves round away from zero).
    static QString percentText(qreal value);

    QString text(QAccessible::Text t) const override;
};

} // namespace mivo
