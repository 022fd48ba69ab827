#pragma once

#include "ui/mivo_icon.h"

#include <QColor>
#include <QWidget>

namespace mivo {

// A glyph and a one-line text in one colour, laid out from the start side: the facts about a
// book (as chips on a raised fill), the owned mark, a sale's end and an applied coupon.
class StoreInfoRow : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        MivoIcon icon = MivoIcon::check;
        QString text{};
        QColor color{};
        // The small text style instead of the body's.
        bool small = false;
        // On a raised, rounded fill.
        bool chip = false;
    };

    explicit StoreInfoRow(Inputs inputs, QWidget* parent = nullptr);

    const QString& text() const { return _inputs.text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Inputs _inputs;
};

} // namespace mivo
