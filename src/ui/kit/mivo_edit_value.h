#pragma once

#include <QString>

#include <functional>

namespace mivo {

// The text of an input with its caret, as an edit leaves it.
struct MivoEditValue {
    QString text;
    int cursor = 0;

    bool operator==(const MivoEditValue&) const = default;
};

// A filter applied to each edit of an input: gives the value to keep for the value an edit made.
using MivoTextFormatter = std::function<MivoEditValue(const MivoEditValue&)>;

} // namespace mivo
