#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class QAbstractScrollArea;
class QMouseEvent;
class QWidget;

namespace mivo {

// The scroll behaviour of a whole interface: every scroll area below the host can be dragged with
// the mouse (and so with a pen or a finger, which reach widgets as a mouse) as on a touch screen,
// besides the wheel and the scroll bars. A press goes to the widget under it as usual; once the
// pointer has moved the platform's drag distance along an axis the area can scroll, the press is
// cancelled (the widget sees a release far outside itself, so a button does not fire) and the
// content follows the pointer until the release.
//
// Widgets that drag by themselves keep their drags: text inputs, scroll bars and sliders, and any
// widget marked with keepDrags (selectable text, wheels).
class MivoScrollBehavior : public QObject {
    Q_OBJECT

public:
    // Installs the behaviour for the host and every widget below it; it goes with the host.
    explicit MivoScrollBehavior(QWidget* host);
    ~MivoScrollBehavior() override;

    // A press on the widget, or below it, never drags a scroll area.
    static void keepDrags(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scroll area a press on the widget may drag, if any.
    QAbstractScrollArea* _areaFor(QWidget* widget) const;
    bool _press(QWidget* widget, QMouseEvent* event);
    bool _move(QWidget* widget, QMouseEvent* event);
    bool _release(QMouseEvent* event);
    void _cancelPress(QWidget* widget, QMouseEvent* event);
    void _reset();

    QWidget* _host;
    QPointer<QAbstractScrollArea> _area;
    QPointF _pressAt;       // global position of the press
    quint64 _pressTime = 0; // the press's time stamp: a press seen again on its way up is the same
    QPoint _valuesAtPress;  // horizontal and vertical scroll values at the press
    bool _dragging = false;
    bool _cancelling = false;
};

} // namespace mivo
