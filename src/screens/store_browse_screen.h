#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The store's search, filter and sort page. Not built yet: a placeholder.
class StoreBrowseScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    StoreBrowseScreen(QString query, QString category, bool saleOnly, bool freeOnly, QString sort,
                      QWidget* parent);

    // The page stays while its query changes.
    void setQuery(QString query, QString category, bool saleOnly, bool freeOnly, QString sort);
};

} // namespace mivo
