#pragma once

#include "ui/mivo_colors.h"

#include <QWidget>

class QVariantAnimation;

namespace mivo {

// The loading spinner: a faint full circle and an arc of 0.31 of a turn from 12 o'clock,
// turning once every 900 ms, centred in the widget. It stands still under reduced motion and
// turns only while shown.
class MivoSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int period = 900;

    explicit MivoSpinner(int diameter, QColor color = MivoColors::blueLight,
                         QWidget* parent = nullptr);

    void setColor(const QColor& color);
    bool isTurning() const;

    QSize sizeHint() const override { return {_diameter, _diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _syncTurning();

    int _diameter;
    QColor _color;
    QVariantAnimation* _turn = nullptr; // made when it first turns
};

} // namespace mivo
