#include "app/main.h"
#include "app/mivo_channel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    return mivo::main(argc, argv, [](QMainWindow& window, mivo::MivoChannel& channel) {
        QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Mivo"));
        QAction* about = menu->addAction(QStringLiteral("About Mivo"));
        about->setMenuRole(QAction::AboutRole);
        QObject::connect(about, &QAction::triggered, &window, [&window, &channel] {
            window.raise();
            window.activateWindow();
            channel.invoke(QStringLiteral("showAbout"));
        });
    });
}
