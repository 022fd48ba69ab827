#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>

#include <functional>

namespace mivo {

class MivoScrollThumb;

// A page body that scrolls vertically. The child spans the view's width inside the padding (a
// child that expands vertically fills at least the visible height) and scrolls under whatever
// floats over the view, such as a frame's floating top bar. The wheel, Page Up, Page Down, Home,
// End and the arrows scroll it, and a widget inside that takes the focus is brought into sight
// clear of the padding (again once the layouts inside have settled). The
// scroll bar is the kit's: a thin thumb at the end side, over the content, that can be dragged.
class MivoScrollView : public QScrollArea {
    Q_OBJECT

public:
    // The padding for the view's place in the window (it may read scopes above the context).
    using Padding = std::function<QMargins(QWidget* context)>;

    // Takes the child over.
    explicit MivoScrollView(QWidget* child, QWidget* parent = nullptr);
    // Stops following the focus before the children go: an editor that loses the focus as it is
    // destroyed must not reach a view that is no longer whole.
    ~MivoScrollView() override;

    QWidget* child() const { return _child; }
    // Asked again whenever the view is resized or rebuilt. Its left is the start side: the right
    // in a right-to-left interface.
    void setPadding(Padding padding);
    void setPadding(const QMargins& padding);
    QMargins padding() const { return _padding; }
    // How far Page Down scrolls: the visible height less the top padding, which may lie under
    // something floating.
    int page() const;
    // The least scroll that shows the rectangle (in the descendant's coordinates; the whole
    // descendant when empty) inside the padding, or its top when it is taller than that.
    void keepVisible(const QWidget* descendant, const QRect& rect = {});
    // Whether some of the descendant lies in sight, clear of the padding.
    bool shows(const QWidget* descendant) const;
    // The nearest scroll view above the widget; none when there is none.
    static MivoScrollView* of(const QWidget* widget);

public slots:
    // Asks for the padding again (the frame's bar changed height).
    void rebuild();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void _fit();
    void _placeThumb();
    void _focusChanged(QWidget* now);
    // Watches the followed widget and the parts around it, up to the canvas, for moves (or
    // stops watching them).
    void _watchFollowed(bool watch);
    void _keepFocusInSightLater();
    // Keeps the followed widget in sight while it has the focus and the view was not scrolled
    // away from it.
    void _follow();

    QPointer<QWidget> _child;
    MivoScrollThumb* _thumb;
    Padding _paddingOf;
    QMargins _padding;
    bool _focusInSightPending = false;
    // The focused widget inside: moved by a layout (placed as it is built, a part above it grown
    // or gone) while it keeps the focus, it is kept in sight, unless the view was scrolled since
    // it was last brought there (`_followedAt`: the scroll then).
    QPointer<QWidget> _followed;
    QList<QPointer<QWidget>> _followedParts;
    int _followedAt = 0;
    // Cut when the view goes: a focused widget inside it loses the focus only after this class's
    // part of the view is gone.
    QMetaObject::Connection _focusWatch;
};

} // namespace mivo
