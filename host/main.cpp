/*
 * Runs the shared application entry point, whose callback adds the host's About menu to the main
 * window.
 */
#include "app/main.h"
#include "app/host_menu.h"
#include "app/mivo_channel.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    return mivo::main(argc, argv, [](QMainWindow& window, mivo::MivoChannel& channel) {
        mivo::addHostAboutMenu(window, channel, QStringLiteral("Mivo"),
                               QStringLiteral("About Mivo"));
    });
}
