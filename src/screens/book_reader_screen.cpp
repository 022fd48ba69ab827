#include "screens/book_reader_screen.h"

namespace mivo {

BookReaderScreen::BookReaderScreen(LibraryBook book, QByteArray bytes, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("BookReaderScreen"), readerFrame(), parent) {
    _setArguments({placeholderArgument(QStringLiteral("book"), book.id()),
                   placeholderArgument(QStringLiteral("bytes"), QString::number(bytes.size()))});
}

} // namespace mivo
