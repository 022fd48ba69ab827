#pragma once

#include "screens/store/store_display.h"

#include <QWidget>

namespace mivo {

// A small label on a rounded fill: the badges on a book's cover.
class StoreTag : public QWidget {
    Q_OBJECT

public:
    StoreTag(const QString& text, const QColor& background, const QColor& foreground,
             QWidget* parent = nullptr);
    explicit StoreTag(const StoreBadge& badge, QWidget* parent = nullptr);

    const QString& text() const { return _text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _background;
    QColor _foreground;
};

} // namespace mivo
