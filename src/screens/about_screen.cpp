#include "screens/about_screen.h"

namespace mivo {

namespace {

MivoScreenOptions aboutFrame() {
    MivoScreenOptions options = placeholderFrame(MivoDest::account, true, false);
    options.largeTitle = true;
    return options;
}

} // namespace

AboutScreen::AboutScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("AboutScreen"), aboutFrame(), parent) {}

} // namespace mivo
