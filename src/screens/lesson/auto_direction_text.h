#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;

// A lesson text laid out in the direction of its own script (textDirectionOf, with the
// surrounding direction as fallback) and aligned, unless told otherwise, at the start side of
// that direction: a Swedish sentence in the Persian interface starts at the left edge. A given
// alignment is read in the text's direction too (Qt::AlignLeading is its start side).
class AutoDirectionText : public QWidget {
    Q_OBJECT

public:
    AutoDirectionText(const QString& text, const MivoTextStyle& style,
                      std::optional<Qt::Alignment> textAlign = std::nullopt,
                      QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);

    // The direction the text runs in.
    Qt::LayoutDirection direction() const;
    // The text as painted; MivoSelectable selects over it.
    DirectedText* label() const { return _label; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _sync();

    QString _text;
    std::optional<Qt::Alignment> _textAlign;
    DirectedText* _label;
};

} // namespace mivo
