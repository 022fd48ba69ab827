#pragma once

#include "app/mivo_channel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace mivo {

// The host program's application menu, compiled into the host (which sees only the entry point
// and the channel of the application): one menu whose first item is About.

// Brings the window to the front: out of the dock or task bar when minimised, raised above the
// other windows and active.
inline void hostBringToFront(QWidget& window) {
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

// Adds the application menu with its About item to the window's menu bar. The item has the
// About role, so a platform with a global menu bar moves it into the application's own menu.
// Each choice brings the window to the front and invokes "showAbout" on the channel once; the
// host reads no answer. The channel must outlive the window.
inline QAction* addHostAboutMenu(QMainWindow& window, MivoChannel& channel,
                                 const QString& menuTitle, const QString& aboutLabel) {
    QMenu* menu = window.menuBar()->addMenu(menuTitle);
    QAction* about = menu->addAction(aboutLabel);
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, &window, [&window, &channel] {
        hostBringToFront(window);
        channel.invoke(QStringLiteral("showAbout"));
    });
    return about;
}

} // namespace mivo
