#include "ui/kit/mivo_edit_filter.h"

#include <algorithm>

namespace mivo {

MivoEditFilter::MivoEditFilter(QList<MivoTextFormatter> formatters, std::optional<int> maxLength)
    : _formatters(std::move(formatters))
    , _maxLength(maxLength) {}

MivoEditValue MivoEditFilter::apply(MivoEditValue value) const {
    for (const MivoTextFormatter& format : _formatters)
        value = format(value);
    value.cursor = std::clamp<int>(value.cursor, 0, int(value.text.size()));
    if (!_maxLength || value.text.size() <= *_maxLength)
        return value;
    int excess = int(value.text.size()) - std::max(0, *_maxLength);
    // First what stands just before the caret, then, should the caret be too near the start,
    // the end of the text.
    int start = value.cursor - std::min(excess, value.cursor);
    if (start > 0 && value.text[start].isLowSurrogate()) // never half a surrogate pair
        --start;
    const int beforeCaret = value.cursor - start;
    value.text.remove(start, beforeCaret);
    value.cursor = start;
    excess -= beforeCaret;
    if (excess > 0) {
        value.text.chop(excess);
        if (!value.text.isEmpty() && value.text.back().isHighSurrogate())
            value.text.chop(1);
    }
    return value;
}

} // namespace mivo
