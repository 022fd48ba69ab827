#pragma once

#include "ui/mivo_icon.h"

#include <QColor>
#include <QWidget>

namespace mivo {

// One glyph of the icon font in a square of its size; it takes no input.
class TutorGlyph : public QWidget {
    Q_OBJECT

public:
    TutorGlyph(MivoIcon icon, int size, const QColor& color, QWidget* parent = nullptr);

    MivoIcon icon() const { return _icon; }
    const QColor& color() const { return _color; }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoIcon _icon;
    int _size;
    QColor _color;
};

} // namespace mivo
