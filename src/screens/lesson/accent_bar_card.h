#pragma once

#include <QColor>
#include <QWidget>

namespace mivo {

// A card of the surface colour (radius 14) with a 4 px bar in the accent colour along its start
// side, over its whole height; the child sits beside the bar, 12 px from it, 14 px from the top
// and bottom and 16 px from the end. The card is as tall as its child.
class AccentBarCard : public QWidget {
    Q_OBJECT

public:
    explicit AccentBarCard(QColor accent, QWidget* parent = nullptr);

    const QColor& accent() const { return _accent; }
    void setAccent(QColor accent);
    // Takes the child over; a card holds one child.
    void setChild(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _accent;
};

} // namespace mivo
