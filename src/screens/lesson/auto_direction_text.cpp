/*
 * Keeps a label's direction and alignment in step with the text it shows. The constructor, setText
 * and a change of the surrounding layout direction all end in _sync, which works the direction out
 * afresh and hands it to the label; direction() reads it back from there.
 */
#include "screens/lesson/auto_direction_text.h"

#include "models/text_direction.h"
#include "ui/kit/directed_text.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

AutoDirectionText::AutoDirectionText(const QString& text, const MivoTextStyle& style,
                                     std::optional<Qt::Alignment> textAlign, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _textAlign(textAlign)
    , _label(new DirectedText(text, style, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_label);
    _sync();
}

void AutoDirectionText::setText(const QString& text) {
    _text = text;
    _label->setText(text);
    _sync();
}

Qt::LayoutDirection AutoDirectionText::direction() const {
    return _label->textDirection();
}

void AutoDirectionText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _sync(); // a text without letters follows its surroundings
}

void AutoDirectionText::_sync() {
    // layoutDirection() here is this widget's own, so the fallback stays the surrounding direction
    // although the label's is overwritten below.
    const Qt::LayoutDirection direction = textDirectionOf(_text, layoutDirection());
    _label->setTextDirection(direction);
    // The label stands in the text's own direction, so that its start side is the text's.
    _label->setLayoutDirection(direction);
    // The mask drops vertical flags, so a given alignment only decides the horizontal side.
    _label->setAlignment(_textAlign.value_or(Qt::AlignLeading) & Qt::AlignHorizontal_Mask);
}

} // namespace mivo
