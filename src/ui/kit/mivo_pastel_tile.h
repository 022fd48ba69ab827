#pragma once

#include "ui/language_look.h"
#include "ui/mivo_text_painter.h"

#include <QWidget>

namespace mivo {

// A 64 px tile in a language's pastel colour with its native name (or the fallback text)
// centred and shrunk to fit: Persian text in the display face in the interface's direction,
// other text in the learned-language face, left to right.
class MivoPastelTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 64;

    MivoPastelTile(const LanguageLook& look, const QString& fallback, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    // The scale the text is drawn at (never above 1).
    qreal textScale() const;

    QSize sizeHint() const override { return {size, size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoTextPainter _painter() const;

    QColor _color;
    QString _text;
};

} // namespace mivo
