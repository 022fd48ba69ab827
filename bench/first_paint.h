#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

// Prints "painted" once the first frame of the window has been painted that paints a widget
// `usable` accepts (any widget when not given), then ends the program.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window, std::function<bool(const QWidget*)> usable = {})
        : QObject(window)
        , _window(window)
        , _usable(std::move(usable)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window &&
            (!_usable || _usable(static_cast<QWidget*>(watched)))) {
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
    std::function<bool(const QWidget*)> _usable;
    bool _seen = false;
};
