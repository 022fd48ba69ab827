#pragma once

#include "ui/mivo_colors.h"

#include <QWidget>

namespace mivo {

// A score against a passing threshold: a track 10 high with a fill of the score's share of the
// width from the start side, a tick at the threshold and the threshold's percentage under it.
// 46 high, as wide as it is given; one accessibility node that reads the score and threshold.
class MivoScoreBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 46;

    struct Inputs {
        // Percent.
        int score = 0;
        // Percent.
        int threshold = 0;
        bool passed = false;
        QColor trackColor = MivoColors::raised;
    };

    explicit MivoScoreBar(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    QSize sizeHint() const override { return {240, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _updateLabel();

    Inputs _inputs;
};

} // namespace mivo
