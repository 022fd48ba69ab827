#include "app/main.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace mivo {

namespace {

// The application's dark background.
constexpr QRgb windowBackground = 0xFF0E0D0C;

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mivo"));

    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(windowBackground));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(1200, 800);
    window.show();

    return QApplication::exec();
}

} // namespace mivo
