#pragma once

#include "ui/mivo_corners.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

// The keyboard focus ring of an element: 3 px wide, covering the band from 2 to 5 px outside the
// element, its corners the element's plus 5. It is drawn above the neighbours, so it lives in the
// nearest ancestor that clips its content (a scroll area's viewport, else the window), follows
// the element there and ignores the pointer.
class MivoFocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal gap = 5;
    static constexpr qreal width = 3;

    MivoFocusRing(QWidget* target, const MivoCorners& corners);

    void setCorners(const MivoCorners& corners);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _follow();

    QPointer<QWidget> _target;
    MivoCorners _corners;
};

} // namespace mivo
