#include "screens/store_book_screen.h"

namespace mivo {

StoreBookScreen::StoreBookScreen(QString slug, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreBookScreen"),
                        placeholderFrame(std::nullopt, true, false), parent) {
    _setArguments({placeholderArgument(QStringLiteral("slug"), slug)});
}

} // namespace mivo
