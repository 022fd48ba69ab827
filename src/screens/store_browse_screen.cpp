#include "screens/store_browse_screen.h"

namespace mivo {

StoreBrowseScreen::StoreBrowseScreen(QString query, QString category, bool saleOnly, bool freeOnly,
                                     QString sort, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreBrowseScreen"),
                        placeholderFrame(std::nullopt, false, true), parent) {
    setQuery(std::move(query), std::move(category), saleOnly, freeOnly, std::move(sort));
}

void StoreBrowseScreen::setQuery(QString query, QString category, bool saleOnly, bool freeOnly,
                                 QString sort) {
    _setArguments({
        placeholderArgument(QStringLiteral("query"), query),
        placeholderArgument(QStringLiteral("category"), category),
        placeholderArgument(QStringLiteral("saleOnly"), saleOnly),
        placeholderArgument(QStringLiteral("freeOnly"), freeOnly),
        placeholderArgument(QStringLiteral("sort"), sort),
    });
}

} // namespace mivo
