#pragma once

#include "ui/kit/mivo_edit_value.h"

#include <QList>

#include <optional>

namespace mivo {

// What an input accepts: the caller's formatters in their order, then a limit on the length of
// the text they leave. Text beyond the limit is cut from the end of what was just typed or
// pasted (the characters before the caret), so a full input takes no more and a long paste keeps
// its start.
class MivoEditFilter {
public:
    MivoEditFilter() = default;
    MivoEditFilter(QList<MivoTextFormatter> formatters, std::optional<int> maxLength);

    bool isEmpty() const { return _formatters.isEmpty() && !_maxLength; }
    MivoEditValue apply(MivoEditValue value) const;

private:
    QList<MivoTextFormatter> _formatters;
    std::optional<int> _maxLength;
};

} // namespace mivo
