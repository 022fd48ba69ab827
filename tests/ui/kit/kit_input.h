#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace mivo {

// Types the text key by key, any script; QTest::keyClicks takes ASCII only.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Hovers the widget, or stops hovering it, whatever the pointer did before.
inline void hoverOver(QWidget* widget, bool on = true) {
    if (on) {
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace mivo
