/*
 * Chooses the text style by direction: whatever is not left-to-right gets the body style with the
 * taller lines.
 */
#include "screens/lesson/lesson_text_style.h"

#include "models/text_direction.h"
#include "ui/mivo_text.h"

namespace mivo {

MivoTextStyle textStyleFor(const QString& text, qreal latin, qreal persian) {
    if (textDirectionOf(text) == Qt::LeftToRight)
        return mivoTarget(latin).withLineHeight(1.5);
    return MivoText::body().withSize(persian).withLineHeight(1.8);
}

} // namespace mivo
