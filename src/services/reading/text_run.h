#pragma once

#include <QString>

namespace mivo {

// One text fragment of a PDF page as the PDF engine gives it, in page units with y growing
// downwards from the page's top edge.
struct TextRun {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

} // namespace mivo
