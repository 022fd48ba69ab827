#pragma once

#include "ui/kit/mivo_edit_filter.h"

#include <QValidator>

namespace mivo {

// Runs an edit filter on every change of a line edit (typed, pasted or set), keeping the caret
// where the filter leaves it.
class MivoEditValidator : public QValidator {
    Q_OBJECT

public:
    MivoEditValidator(MivoEditFilter filter, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    MivoEditFilter _filter;
};

} // namespace mivo
