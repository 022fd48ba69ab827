/*
 * Tells screen readers the role and name of a DirectedText, reading both from the widget at each
 * request, so later changes need no update here.
 */
#include "ui/kit/directed_text_accessible.h"

#include "ui/kit/directed_text.h"

namespace mivo {

DirectedTextAccessible::DirectedTextAccessible(DirectedText* text)
    : QAccessibleWidget(text, QAccessible::StaticText) {}

const DirectedText* DirectedTextAccessible::_text() const {
    return static_cast<const DirectedText*>(widget());
}

QAccessible::Role DirectedTextAccessible::role() const {
    // Live wins over heading, since only the alert role is read out on showing.
    if (_text()->isLive())
        return QAccessible::AlertMessage;
    return _text()->isHeading() ? QAccessible::Heading : QAccessible::StaticText;
}

QString DirectedTextAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? _text()->text() : QAccessibleWidget::text(t);
}

} // namespace mivo
