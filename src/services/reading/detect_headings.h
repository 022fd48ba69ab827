#pragma once

#include "services/reading/heading.h"
#include "services/reading/page_text.h"

#include <QList>

namespace mivo {

// The headings of a PDF book found from its pages' text by typography alone, in reading order:
// short lines set noticeably larger than the body text, or a little larger and standing apart
// or numbered, not repeated on many pages and not in the top or bottom margin band. Up to three
// levels by size. Pure; an empty list when there is nothing to find.
QList<Heading> detectHeadings(const QList<PageText>& pages);

// The limits of the detection.
namespace headingrules {
// Lines above this many characters count towards the body text's height.
inline constexpr int bodyLineChars = 7;
// The most headings kept before the lower levels are dropped.
inline constexpr int maxHeadings = 400;
// A page with more entries than this has none: it is a table or a list, not headings.
inline constexpr int maxPerPage = 3;
} // namespace headingrules

} // namespace mivo
