#pragma once

#include "services/reading/text_run.h"

#include <QList>

namespace mivo {

// The text of one PDF page: its number (from 1), its height in page units and its runs in the
// order the PDF engine gives them.
struct PageText {
    int pageNumber = 1;
    double height = 0;
    QList<TextRun> runs;
};

} // namespace mivo
