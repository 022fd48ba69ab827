#pragma once

#include "screens/placeholder_screen.h"
#include "services/records/library_book.h"

#include <QByteArray>

namespace mivo {

// The PDF reader over the book's file, held in memory. Not built yet: a placeholder.
class BookReaderScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    BookReaderScreen(LibraryBook book, QByteArray bytes, QWidget* parent);
};

} // namespace mivo
