#include "screens/library_screen.h"

namespace mivo {

LibraryScreen::LibraryScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("LibraryScreen"),
                        placeholderFrame(MivoDest::library, false, true), parent) {}

} // namespace mivo
