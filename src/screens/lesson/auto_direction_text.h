#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;

// A lesson text laid out in the direction of its own script (textDirectionOf, with the
// surrounding direction as fallback) and aligned, unless told otherwise, at the start side of
// that direction: a Swedish sentence in the Persian interface starts at the left edge.
class AutoDirectionText : public QWidget {
    Q_OBJECT

public:
    AutoDirectionText(const QString& text, const MivoTextStyle& style,
                      std::optional<Qt::Alignment> textAlign = std::nullopt,
                      QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);

private:
    QString _text;
    DirectedText* _label;
};

} // namespace mivo
