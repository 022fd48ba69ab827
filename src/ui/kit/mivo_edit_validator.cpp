/*
 * Rewrites the text and caret in place and accepts every result, so an edit is corrected by the
 * filter rather than refused.
 */
#include "ui/kit/mivo_edit_validator.h"

namespace mivo {

MivoEditValidator::MivoEditValidator(MivoEditFilter filter, QObject* parent)
    : QValidator(parent)
    , _filter(std::move(filter)) {}

QValidator::State MivoEditValidator::validate(QString& input, int& pos) const {
    const MivoEditValue value = _filter.apply({input, pos});
    input = value.text;
    pos = value.cursor;
    return Acceptable;
}

} // namespace mivo
