/*
 * Works out which way a text runs and wraps mixed titles in directional isolates. directionOf
 * looks for characters of the Arabic block, while firstStrongDirectionOf goes by Unicode's bidi
 * classes; displayTitle applies the latter to one UTF-16 unit at a time. The isolates that
 * displayTitle adds are what the two-argument directionOf detects, so a wrapped title is laid out
 * in the surrounding direction.
 */
#include "l10n/direction_of.h"

#include "l10n/app_strings.h"

#include <QList>

#include <algorithm>

namespace mivo {

namespace {

// Relies on the three opening marks, U+2066 to U+2068, being consecutive with the first-strong one
// last.
bool opensIsolate(char16_t c) {
    return c >= 0x2066 && c <= firstStrongIsolate;
}

} // namespace

Qt::LayoutDirection directionOf(const QString& text) {
    // Number of isolates open at this point. A stray closing mark leaves it at 0; a negative count
    // would hide the letters that follow.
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

QString displayTitle(const QString& title, Qt::LayoutDirection interfaceDirection) {
    const QStringView text(title);
    // The direction of each character that has a strong one of its own, outside isolates the
    // title already holds; none for the others (marks, digits, spaces).
    QList<std::optional<Qt::LayoutDirection>> strong(text.size());
    int depth = 0;
    bool leftToRight = false;
    bool rightToLeft = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (opensIsolate(code))
            ++depth;
        else if (code == popDirectionalIsolate)
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0)
            strong[i] = firstStrongDirectionOf(text.sliced(i, 1));
        // An empty optional equals neither direction, so neutral characters set neither flag.
        leftToRight = leftToRight || strong[i] == Qt::LeftToRight;
        rightToLeft = rightToLeft || strong[i] == Qt::RightToLeft;
    }
    // A wrapped title whose own marks are balanced has its letters inside isolates, so it sets
    // neither flag and a second call adds nothing.
    if (!leftToRight || !rightToLeft)
        return title;

    const auto opener = [](Qt::LayoutDirection direction) {
        return QChar(direction == Qt::RightToLeft ? rightToLeftIsolate : leftToRightIsolate);
    };
    QString result;
    // Room for the outer pair of marks and for three stretches at two marks each; more stretches
    // just make the string grow.
    result.reserve(title.size() + 8);
    result.append(opener(interfaceDirection));
    qsizetype i = 0;
    // What stands before the first letter stays outside the stretches.
    while (i < text.size() && !strong[i])
        result.append(text[i++]);
    while (i < text.size()) {
        // strong[i] has a value here: the loop above stops at a letter, and each stretch ends at a
        // letter or at the end of the text.
        const Qt::LayoutDirection direction = *strong[i];
        // The stretch runs to the next letter of the other direction, without the spaces before it.
        qsizetype end = i + 1;
        while (end < text.size() && (!strong[end] || *strong[end] == direction))
            ++end;
        // In "Hej! سلام کردن" the first stretch has end 5 and last 4: "Hej!" goes inside its
        // isolate, and the space lands between the two isolates.
        qsizetype last = end;
        while (last > i && text[last - 1].isSpace())
            --last;
        result.append(opener(direction));
        result.append(text.sliced(i, last - i));
        result.append(QChar(popDirectionalIsolate));
        result.append(text.sliced(last, end - last));
        i = end;
    }
    result.append(QChar(popDirectionalIsolate));
    return result;
}

QString displayTitle(const QString& title, const AppStrings& strings) {
    return displayTitle(title, strings.locale().textDirection());
}

} // namespace mivo
