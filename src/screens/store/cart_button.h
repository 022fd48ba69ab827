#pragma once

#include "ui/kit/mivo_icon_button.h"

namespace mivo {

// The cart in the store's top bars: the cart glyph, bright while the cart holds a book to buy,
// and then a gold count at its top end ("99+" above 99). A tap opens the cart. It follows the
// store. Made with its parent: it reads the store and the navigation through the scopes above it.
class CartButton : public MivoIconButton {
    Q_OBJECT

public:
    explicit CartButton(QWidget* parent);

    // The count shown; empty while the cart holds nothing to buy.
    const QString& countText() const { return _count; }
    // Where the count is painted; empty without one.
    QRectF countRect() const;

    QString accessibleValue() const override { return _count; }

    // Brings the count and the icon's colour in line with the store.
    void rebuild();

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    QString _count;
};

} // namespace mivo
