#include "l10n/direction_of.h"

#include <algorithm>

namespace mivo {

namespace {

bool opensIsolate(char16_t c) {
    return c >= 0x2066 && c <= firstStrongIsolate;
}

bool isPersian(char16_t c) {
    return c >= 0x0600 && c <= 0x06FF;
}

bool isLatinLetter(QChar c) {
    return c.isLetter() && c.unicode() < 0x0250;
}

} // namespace

Qt::LayoutDirection directionOf(const QString& text) {
    int depth = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (opensIsolate(code))
            ++depth;
        else if (code == popDirectionalIsolate)
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0 && code >= 0x0600 && code <= 0x06FF)
            return Qt::RightToLeft;
    }
    return Qt::LeftToRight;
}

Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection surrounding) {
    const bool isolates =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return opensIsolate(c.unicode()); });
    return isolates ? surrounding : directionOf(text);
}

std::optional<Qt::LayoutDirection> firstStrongDirectionOf(QStringView text) {
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

QString withLatinPhrasesSetApart(const QString& text) {
    if (directionOf(text) != Qt::RightToLeft)
        return text;
    QString result;
    result.reserve(text.size() + 8);
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t code = text.at(i).unicode();
        if (opensIsolate(code))
            ++depth;
        else if (code == popDirectionalIsolate)
            depth = depth > 0 ? depth - 1 : 0;
        if (depth > 0 || !isLatinLetter(text.at(i))) {
            result.append(text.at(i++));
            continue;
        }
        // The phrase runs to the next Persian character or isolate mark, without the spaces
        // before it.
        qsizetype end = i;
        while (end < text.size() && !isPersian(text.at(end).unicode()) &&
               !opensIsolate(text.at(end).unicode()) &&
               text.at(end).unicode() != popDirectionalIsolate)
            ++end;
        qsizetype last = end;
        while (last > i && text.at(last - 1).isSpace())
            --last;
        result.append(QChar(firstStrongIsolate));
        result.append(QStringView(text).mid(i, last - i));
        result.append(QChar(popDirectionalIsolate));
        result.append(QStringView(text).mid(last, end - last));
        i = end;
    }
    return result;
}

} // namespace mivo
