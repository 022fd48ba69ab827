#pragma once

#include "ui/kit/mivo_press_state.h"
#include "ui/mivo_corners.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoAnimatedValue;
class MivoFocusRing;

// The one interaction primitive of the kit: every button, card, chip, toggle, tab and list row
// is a MivoPressable that paints itself for the current MivoPressState. It tracks hover, press
// and keyboard focus, activates on a tap, Enter or Space (repeats included), shows the keyboard
// focus ring 5 px outside itself, sets the cursor, scales its painting while pressed and is one
// accessibility node with the button role.
//
// It is enabled while the widget is enabled and the element takes taps (acceptsTaps()); a
// disabled pressable has no hover or press state, takes no focus and shows the arrow cursor.
class MivoPressable : public QWidget {
    Q_OBJECT

public:
    explicit MivoPressable(QWidget* parent = nullptr);
    ~MivoPressable() override;

    // Accessibility label of the button node, painted by many elements: a change repaints.
    const QString& label() const { return _label; }
    virtual void setLabel(const QString& label);
    // The element's shape, which the focus ring follows 5 px further out.
    const MivoCorners& borderRadius() const { return _borderRadius; }
    void setBorderRadius(const MivoCorners& corners);
    // Scale of the painting while pressed; 1 means none.
    void setPressScale(qreal scale);
    // Makes the element one of a set that screen readers hear as selected or not (a tab, a
    // destination).
    void setSelectedMark(bool selected);
    const std::optional<bool>& selectedMark() const { return _selectedMark; }

    MivoPressState pressState() const;
    bool isFocusRingShown() const;

    // The element's action, as a tap performs it; does nothing while disabled. Gives whether
    // the element was enabled.
    bool activate();

signals:
    // A tap, Enter or Space, or the accessibility press action.
    void tapped();
    void pressStateChanged(const MivoPressState& state);

protected:
    // Paints the element for the state, within rect(); the press scale is already applied.
    virtual void paintContent(QPainter& painter, const MivoPressState& state) = 0;
    // Whether the element takes taps apart from the widget's enabled state (a loading button
    // does not). Subclasses call refreshPressState() when the answer changes.
    virtual bool acceptsTaps() const { return true; }
    void refreshPressState();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool _enabled() const { return isEnabled() && acceptsTaps(); }
    void _setFlags(bool hovered, bool pressed);
    void _updateFocusRing();

    QString _label;
    MivoCorners _borderRadius;
    qreal _pressScale = 1;
    std::optional<bool> _selectedMark;
    bool _hovered = false;
    bool _pressed = false;
    // Focus came from the keyboard (Tab, a shortcut, a key pressed while focused).
    bool _keyboardFocus = false;
    // The state last painted and announced.
    MivoPressState _shownState{false, false, true};
    MivoAnimatedValue* _scale;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
