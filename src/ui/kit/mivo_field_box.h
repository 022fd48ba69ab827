#pragma once

#include "ui/mivo_icon.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoAnimatedValue;
class MivoFocusRing;

// The box of a text input: a rounded fill with a border, an optional glyph at each end (10 px
// from the editor) or a trailing widget, and the editor between them. The owner decides the colours
// (which move over the duration given) and the shape. The whole box takes taps, also on its
// padding, and reports hovering. A box that is a tap target (a read-only field with a tap action)
// is a button: Tab reaches it, Enter and Space tap it and it shows the keyboard focus ring.
class MivoFieldBox : public QWidget {
    Q_OBJECT

public:
    struct Shape {
        qreal radius;
        int paddingStart;
        int paddingEnd;
        int paddingVertical;
        int minHeight;
        // Space above the editor within the text area.
        int editorTop;
        // Children stand at the top instead of the vertical centre (multi-line inputs).
        bool topAligned = false;
    };

    MivoFieldBox(const Shape& shape, int colourDuration, QWidget* parent = nullptr);
    ~MivoFieldBox() override;

    // Takes the editor over.
    void setEditor(QWidget* editor);
    void setLeadingIcon(std::optional<MivoIcon> icon, const QColor& color);
    void setTrailingIcon(std::optional<MivoIcon> icon, const QColor& color);
    // A widget in place of the trailing glyph, right after the editor (taken over); none
    // removes it.
    void setTrailingWidget(QWidget* widget);
    void setColors(const QColor& fill, const QColor& border, qreal borderWidth);

    void setTapTarget(bool tapTarget);
    bool isTapTarget() const { return _tapTarget; }
    // The text of the editor, which a tap target's accessibility node gives as its value.
    QString editorText() const;
    bool isFocusRingShown() const;

    bool isHovered() const { return _hovered; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Places;
    Places _places() const;
    void _place();
    void _updateFocusRing();

    Shape _shape;
    QPointer<QWidget> _editor;
    QPointer<QWidget> _trailingWidget;
    std::optional<MivoIcon> _leading;
    QColor _leadingColor;
    std::optional<MivoIcon> _trailing;
    QColor _trailingColor;
    qreal _borderWidth = 1;
    MivoAnimatedValue* _fill;
    MivoAnimatedValue* _border;
    bool _hovered = false;
    bool _pressed = false;
    bool _tapTarget = false;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
