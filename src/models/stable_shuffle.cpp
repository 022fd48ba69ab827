#include "models/stable_shuffle.h"

namespace mivo {

QStringList stableShuffle(const QString& seed, const QStringList& items) {
    QStringList shuffled = items;
    if (shuffled.size() < 2)
        return shuffled;

    // 32-bit FNV-1a over the UTF-16 code units, then a linear congruential generator; all
    // arithmetic is unsigned and wraps modulo 2^32.
    quint32 hash = 2166136261u;
    for (const QChar unit : seed) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    for (qsizetype j = shuffled.size() - 1; j >= 1; --j) {
        hash = hash * 1664525u + 1013904223u;
        shuffled.swapItemsAt(j, qsizetype(hash % quint32(j + 1)));
    }
    if (shuffled == items)
        shuffled.append(shuffled.takeFirst());
    return shuffled;
}

} // namespace mivo
