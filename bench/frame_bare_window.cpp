// The baselines of the start-up benchmark: a bare Qt Widgets program that opens one window,
// blank, or with "--text" showing one line of Persian in the system's font.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    new FirstPaint(&window);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("خوش آمدید")));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
