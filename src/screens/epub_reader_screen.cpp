#include "screens/epub_reader_screen.h"

namespace mivo {

EpubReaderScreen::EpubReaderScreen(std::optional<QString> location, LibraryBook book,
                                   QByteArray bytes, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("EpubReaderScreen"), readerFrame(), parent) {
    _setArguments({placeholderArgument(QStringLiteral("location"), location),
                   placeholderArgument(QStringLiteral("book"), book.id()),
                   placeholderArgument(QStringLiteral("bytes"), QString::number(bytes.size()))});
}

} // namespace mivo
