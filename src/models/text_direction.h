#pragma once

#include <QString>
#include <Qt>

namespace mivo {

// The direction of a piece of lesson text: right to left when at least 40 % of its letters are
// right-to-left letters; `fallback` when it has no letters at all.
Qt::LayoutDirection textDirectionOf(const QString& text,
                                    Qt::LayoutDirection fallback = Qt::LeftToRight);

} // namespace mivo
