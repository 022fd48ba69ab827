#pragma once

#include "ui/kit/mivo_focus_ring.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace mivo {

// A stepped slider: a rail across the whole width with its steps on a line 18 px in from each
// edge, the first step at the start side, a fill in the colour from the start edge to the chosen
// step, a dot on every step and a white thumb on the chosen one. The fill and the thumb move to a
// new step over 160 ms.
//
// It keeps no choice of its own: a press, a horizontal drag or an arrow key asks for a step
// through picked(), and the owner sets it. The forward arrow (right when left to right, left when
// right to left) and the up arrow ask for the next step, the other two for the previous one;
// those keys count as handled at the ends too. For screen readers it is a slider whose value is
// the step's index and whose text is the step's label; it takes focus in the normal order and
// shows the focus ring in keyboard mode.
class GoalTrack : public QWidget {
    Q_OBJECT

public:
    static constexpr int trackHeight = 44;
    static constexpr qreal inset = 18;
    static constexpr qreal railHeight = 12;
    static constexpr qreal dot = 6;
    static constexpr qreal thumb = 36;
    static constexpr qreal thumbCore = 12;
    static constexpr int moveDuration = 160;

    GoalTrack(int steps, int index, QColor color, QWidget* parent = nullptr);
    ~GoalTrack() override;

    int steps() const { return _steps; }
    int index() const { return _index; }
    const QColor& color() const { return _color; }
    // Moves the thumb to the step (cut to the steps there are).
    void setIndex(int index);
    void setColor(const QColor& color);
    // What screen readers hear for each step.
    void setStepLabels(const QStringList& labels);
    QString stepLabel() const { return _labels.value(_index); }

    // The step nearest to a point at x from the left edge.
    int indexAt(qreal x) const;
    // The centre of a step, from the left edge.
    qreal stepX(qreal step) const;
    // Where the thumb stands now, in steps (between two while it moves).
    qreal shownStep() const { return _shown; }
    bool isFocusRingShown() const { return _ring != nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _updateFocusRing();

    int _steps;
    int _index;
    QColor _color;
    QStringList _labels;
    qreal _shown;
    QVariantAnimation* _motion;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
