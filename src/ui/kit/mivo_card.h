#pragma once

#include "ui/kit/mivo_pressable.h"

#include <QMargins>
#include <QPointer>

#include <optional>

namespace mivo {

class MivoAnimatedValue;

// The surface card: the child inside its padding on a rounded fill, with an optional 2 px
// border, cut to the rounded shape (inside the border) where it reaches the corners. Only a card
// with a tap action is interactive: it then shows white at 5 % over its fill while hovered or
// pressed, the focus ring, and is a button for screen readers.
class MivoCard : public MivoPressable {
    Q_OBJECT

public:
    // Takes the child over. Padding 20 on every side, the surface colour, radius 20.
    explicit MivoCard(QWidget* child, QWidget* parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return _tappable; }
    // Start, top, end and bottom padding.
    void setPadding(const QMargins& padding);
    void setFill(const QColor& fill);
    void setBorder(std::optional<QColor> border);
    void setCornerRadius(qreal radius);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _tappable; }
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _restyle();
    void _applyPadding();
    // Masks the child to the part of it inside the card's shape.
    void _clipChild();

    bool _tappable = false;
    QMargins _padding{20, 20, 20, 20};
    QColor _fillColor;
    std::optional<QColor> _borderColor;
    MivoAnimatedValue* _fill;
    MivoAnimatedValue* _border;
    QPointer<QWidget> _child;
};

} // namespace mivo
