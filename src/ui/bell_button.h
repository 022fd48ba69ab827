#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// The notification bell of the top bar: a line-art bell in a 44 px square, light while something
// is unread and muted otherwise, on a circle filling the square that shows only under the mouse;
// an amber pill in the top end corner counts the unread notifications (99+ from 100 on).
class BellButton : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int side = 44;

    BellButton(int count, const QString& label, QWidget* parent = nullptr);

    int count() const { return _count; }
    void setCount(int count);
    // The pill's text: the count, or 99+ from 100 on, in the interface's digits; empty when
    // nothing is unread.
    QString countText() const;
    // The pill's place: 18 high, at least as wide, in the top end corner; empty when nothing is
    // unread.
    QRectF pillRect() const;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void changeEvent(QEvent* event) override;

private:
    // The pill around a count this wide.
    QRectF _pillAround(qreal textWidth) const;

    int _count;
    MivoAnimatedValue* _circle;
};

} // namespace mivo
