#pragma once

#include "screens/placeholder_screen.h"
#include "services/records/library_book.h"

#include <QByteArray>

#include <optional>

namespace mivo {

// The EPUB reader over the book's file, opened at the location given (a CFI) or where the
// reading state says. Not built yet: a placeholder.
class EpubReaderScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    EpubReaderScreen(std::optional<QString> location, LibraryBook book, QByteArray bytes,
                     QWidget* parent);
};

} // namespace mivo
