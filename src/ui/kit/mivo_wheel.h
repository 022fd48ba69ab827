#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace mivo {

class MivoFocusRing;

// A scroll wheel of labels drawn on a turning drum (diameter 2.2 times the wheel's height, seen in
// perspective) that always comes to rest with one item on its centre line. A mouse drags it as a
// finger would; the arrow keys step it one item at a time, and so does the mouse wheel: small
// steps of a high-resolution wheel (eighths of a degree) or a trackpad (pixels) add up until they
// make a whole item. No scroll bar.
//
// For screen readers it is a spin box named with its accessible name, whose value is the centred
// item's label and, as a number, the value base plus the item's index; a wheel of names (the
// months) has no number and is heard by the name in sight. It shows the keyboard focus ring
// while focused in keyboard mode.
class MivoWheel : public QWidget {
    Q_OBJECT

public:
    static constexpr int itemHeight = 44;
    // The drum's diameter over the wheel's height, and the strength of its perspective.
    static constexpr qreal diameterRatio = 2.2;
    static constexpr qreal perspective = 0.003;
    // A notch of an ordinary mouse wheel, in eighths of a degree; a trackpad moves one item per
    // item height of pixels.
    static constexpr int notch = 120;

    explicit MivoWheel(QWidget* parent = nullptr);
    ~MivoWheel() override;

    // New labels keep the position, without a change signal; a position beyond the last item
    // counts as the last item until the owner moves the wheel there.
    void setItems(const QStringList& labels);
    int count() const { return int(_labels.size()); }
    // The item on the centre line.
    int selectedItem() const;
    // Puts the item on the centre line at once, without a change signal.
    void jumpToItem(int index);
    // Glides to the item; animationEnded() follows when it arrives or is interrupted.
    void animateToItem(int index, int milliseconds);
    // The number of the first item (a day wheel counts from 1, a year wheel from its first year).
    void setValueBase(int base) { _valueBase = base; }
    int valueBase() const { return _valueBase; }
    // Whether the items are numbers (a day, a year), which screen readers are given as such; the
    // names of a wheel that is not are heard as they show instead (a month is no "9"). Numbered
    // unless set.
    void setNumbered(bool numbered) { _numbered = numbered; }
    bool isNumbered() const { return _numbered; }
    QString selectedLabel() const;
    bool isFocusRingShown() const;

signals:
    // The item on the centre line changed, also while the wheel still moves.
    void selectedItemChanged(int index);
    void animationEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _moveTo(qreal offset, bool notify);
    void _glide(qreal offset, int milliseconds, bool reportEnd);
    // Moves by whole items from where the wheel is heading.
    void _step(int items);
    qreal _maxOffset() const;
    // The offset that puts the item (cut to the items there are) on the centre line.
    qreal _offsetOf(int index) const;
    void _updateFocusRing();
    // Tells screen readers that the item in sight changed.
    void _announceItem();

    QStringList _labels;
    qreal _offset = 0; // distance of the first item's centre above the centre line
    int _selected = 0;
    bool _dragging = false;
    qreal _dragStart = 0;
    qreal _offsetAtPress = 0;
    QVariantAnimation* _glider;
    bool _reportEnd = false;
    // Wheel input short of a whole step, in eighths of a degree or in pixels.
    qreal _wheelRest = 0;
    bool _wheelInPixels = false;
    int _valueBase = 0;
    bool _numbered = true;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
