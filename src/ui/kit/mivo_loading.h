#pragma once

#include "ui/kit/mivo_spinner.h"

namespace mivo {

// The placeholder of a page whose data loads: a 28 px spinner centred in the space it is given.
class MivoLoading : public MivoSpinner {
    Q_OBJECT

public:
    explicit MivoLoading(QWidget* parent = nullptr);
    // A loading view that holds the keyboard while its page waits (a route's data, a book that
    // opens): heard as busy, and where a Space pressed at once presses nothing, as it would Back.
    static MivoLoading* holdingTheKeyboard();
    // This view holds the keyboard while its page waits.
    void holdKeyboard();
};

} // namespace mivo
