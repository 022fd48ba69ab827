/*
 * Blinks and paints a text caret for an editor. A focus change or the editor itself calls
 * restart(), which shows the caret and starts the timer; each timeout flips the visible flag and
 * asks the canvas for a repaint.
 */
#include "ui/kit/mivo_caret.h"

#include "ui/mivo_colors.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace mivo {

MivoCaret::MivoCaret(QWidget* editor, qreal lift)
    : QObject(editor)
    , _editor(editor)
    , _canvas(editor)
    , _lift(lift)
    , _blink(new QTimer(this)) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(editor))
        _canvas = area->viewport();
    _focus.watch(editor, [this] { restart(); });
    connect(_blink, &QTimer::timeout, this, [this] {
        _visible = !_visible;
        _canvas->update();
    });
}

bool MivoCaret::_active() const {
    return _editor->hasFocus() && _editor->isEnabled();
}

void MivoCaret::restart() {
    _visible = true;
    // The flash time covers a full on-and-off cycle, so each phase gets half: 1000 ms gives 500
    // shown and 500 hidden. At zero or less the caret stays steady.
    const int period = QGuiApplication::styleHints()->cursorFlashTime();
    if (_active() && period > 0)
        _blink->start(period / 2);
    else
        _blink->stop();
    _canvas->update();
}

void MivoCaret::paint(QPainter& painter, const QRectF& cursorRect) const {
    if (!_active() || !_visible)
        return;
    const QRectF caret(cursorRect.center().x() - width / 2, cursorRect.top() - _lift, width,
                       cursorRect.height());
    painter.fillRect(caret, MivoColors::blueLight);
}

} // namespace mivo
