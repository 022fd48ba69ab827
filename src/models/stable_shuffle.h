#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// A deterministic shuffle: the same seed orders the same items the same way on every machine
// and every read, and a list of two or more items never comes back in its own order unless
// moving its first item to the end changes nothing visible.
QStringList stableShuffle(const QString& seed, const QStringList& items);

} // namespace mivo
