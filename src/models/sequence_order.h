#pragma once

#include <QList>

#include <algorithm>

namespace mivo {

// Orders records by their sequence, ascending; records of equal sequence keep the order the
// service sent them in.
template <typename R>
void sortBySequence(QList<R>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const R& a, const R& b) { return a.sequence() < b.sequence(); });
}

} // namespace mivo
