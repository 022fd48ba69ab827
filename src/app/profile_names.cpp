/*
 * Turns an account's names into an initial and a full name, treating a name of spaces only as
 * missing.
 */
#include "app/profile_names.h"

#include <QTextBoundaryFinder>

namespace mivo {

std::optional<QString> profileInitial(const AccountProfile& account) {
    const QString first = account.firstName().trimmed();
    if (first.isEmpty())
        return std::nullopt;
    // One user-perceived character, a letter with its marks or a surrogate pair included.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    // For an e followed by a combining accent the boundary is 2, so both units are kept.
    const qsizetype end = graphemes.toNextBoundary();
    return first.left(end).toUpper();
}

QString profileName(const AccountProfile& account) {
    QStringList parts;
    for (const QString& part : {account.firstName().trimmed(), account.lastName().trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    // The display name serves only when both names are blank.
    return parts.isEmpty() ? account.displayName() : parts.join(u' ');
}

} // namespace mivo
