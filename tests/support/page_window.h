#pragma once

#include "ui/kit/mivo_focus_scope.h"

#include <QWidget>

namespace mivo::test {

// A window a page is shown in alone: a page of its own, as the page stack makes each page, whose
// focus scope keeps the keyboard in it.
class PageWindow : public QWidget {
public:
    PageWindow() { MivoFocusScope::install(this, true); }

protected:
    bool focusNextPrevChild(bool next) override {
        return MivoFocusScope::catchFallback(this) || QWidget::focusNextPrevChild(next);
    }
};

} // namespace mivo::test
