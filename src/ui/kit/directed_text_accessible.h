#pragma once

#include <QAccessibleWidget>

namespace mivo {

class DirectedText;

// The accessibility node of a painted text: static text, or a heading, read by its text.
class DirectedTextAccessible : public QAccessibleWidget {
public:
    explicit DirectedTextAccessible(DirectedText* text);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    const DirectedText* _text() const;
};

} // namespace mivo
