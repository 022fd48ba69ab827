#pragma once

#include "ui/mivo_icon.h"

#include <QColor>
#include <QWidget>

namespace mivo {

// The forward chevron: pointing left in a right-to-left interface and right otherwise.
class MivoChevron : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultSize = 22;

    // The glyph that points forward in the direction.
    static MivoIcon forward(Qt::LayoutDirection direction);

    explicit MivoChevron(const QColor& color, int size = defaultSize, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    int _size;
};

} // namespace mivo
