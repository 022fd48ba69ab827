#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Prints "painted" once the first frame of the window has been painted, then ends the program.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window)
        : QObject(window)
        , _window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window) {
            _seen = true;
            // After the whole frame, not after the first widget of it.
            QTimer::singleShot(0, this, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* _window;
    bool _seen = false;
};
