#pragma once

#include "ui/kit/mivo_press_state.h"
#include "ui/mivo_corners.h"

#include <QAccessible>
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
// The ring shows while the element has focus and the application is in keyboard mode
// (MivoFocusHighlight): a pointer alone never shows it.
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
    // Makes the element one that screen readers hear as checked or not (a switch, a filter, an
    // option); a change is announced as a change of the checked state.
    void setCheckedMark(bool checked);
    const std::optional<bool>& checkedMark() const { return _checkedMark; }
    // Makes the element one that opens and closes a part below it (a section's header), which
    // screen readers hear as expanded or collapsed; a change is announced.
    void setExpandedMark(bool expanded);
    const std::optional<bool>& expandedMark() const { return _expandedMark; }
    // The role screen readers know the element by: a button unless set (a check box, a radio
    // button, a page tab, a combo box).
    QAccessible::Role accessibleRole() const { return _role; }
    void setAccessibleRole(QAccessible::Role role);
    // The value screen readers give with the label (the choice of a combo box); none by default.
    virtual QString accessibleValue() const { return {}; }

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
    std::optional<bool> _checkedMark;
    std::optional<bool> _expandedMark;
    QAccessible::Role _role = QAccessible::Button;
    bool _hovered = false;
    bool _pressed = false;
    // The state last painted and announced.
    MivoPressState _shownState{false, false, true};
    MivoAnimatedValue* _scale;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
