// The baseline of the start-up benchmark: a bare Qt Widgets program that opens one window.

#include "first_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    new FirstPaint(&window);
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
