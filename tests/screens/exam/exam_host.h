#pragma once

#include "page_window.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace mivo::test {

// A page for one exam input in an interface language: Persian right to left or English left to
// right, laid out at a width.
struct ExamHost {
    PageWindow window;

    explicit ExamHost(Qt::LayoutDirection direction) {
        const bool persian = direction == Qt::RightToLeft;
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
    }

    template <typename Input>
    Input* put(Input* input, int width = 600) {
        window.layout()->addWidget(input);
        static_cast<QVBoxLayout*>(window.layout())->addStretch(1);
        window.resize(width, 800);
        window.show();
        QApplication::processEvents();
        return input;
    }
};

// A mouse event sent straight to the widget, at a point in its own coordinates.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF at,
                      Qt::MouseButtons buttons = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The same at a point of the screen, as events reach a widget that moves under the pointer.
inline void sendMouseAtScreen(QWidget* widget, QEvent::Type type, QPointF screen) {
    sendMouse(widget, type, widget->mapFromGlobal(screen));
}

} // namespace mivo::test
