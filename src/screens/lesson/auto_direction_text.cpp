#include "screens/lesson/auto_direction_text.h"

#include "ui/kit/directed_text.h"

#include <QVBoxLayout>

namespace mivo {

// Stand-in until the lesson views land: the kit's text in the surrounding direction.
AutoDirectionText::AutoDirectionText(const QString& text, const MivoTextStyle& style,
                                     std::optional<Qt::Alignment> textAlign, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _label(new DirectedText(text, style, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_label);
    if (textAlign)
        _label->setAlignment(*textAlign);
}

void AutoDirectionText::setText(const QString& text) {
    _text = text;
    _label->setText(text);
}

} // namespace mivo
