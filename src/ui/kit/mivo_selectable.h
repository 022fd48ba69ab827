#pragma once

#include "ui/kit/mivo_menu_item.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <compare>

namespace mivo {

class DirectedText;
class MivoFocusRing;

// Makes the texts (DirectedText) inside its child selectable, the lesson's texts above all: press
// and drag, a double click on a word, Shift with a click to extend, Ctrl+A and Ctrl+C, and the
// kit's context menu (copy, select all) on a right click. A selection made by touch shows the
// kit's handles (MivoSelectionControls) at both ends, each of which drags its end. A drag over
// the texts selects rather than scrolling the page. A selection may run over several texts; it
// is copied with a line break between them. Made a Tab stop, the keyboard reaches it too.
class MivoSelectable : public QWidget {
    Q_OBJECT

public:
    // A place in the texts: the text's index in the child's order and the position in it.
    struct Position {
        int piece = 0;
        int index = 0;
        auto operator<=>(const Position&) const = default;
    };

    // Takes the child over.
    explicit MivoSelectable(QWidget* child, QWidget* parent = nullptr);

    ~MivoSelectable() override;

    // Makes it a stop of Tab, for a text the learner needs to copy (an address): reached by Tab
    // it selects all of its text for Ctrl+C, shows the focus ring, and screen readers hear it as
    // read-only text named by that text.
    void setTabStop(bool tabStop);
    bool isTabStop() const { return _tabStop; }
    // All of the texts, as copied.
    QString text() const;
    QString selectedText() const;
    bool hasSelection() const { return _anchor != _focus; }
    void select(Position anchor, Position focus);
    void selectAll();
    void clearSelection();
    void copy() const;
    // The items of the context menu for the selection as it is.
    QList<MivoMenuItem> menuItems();
    // The handles at the selection's anchor and focus; shown only for a selection made by touch.
    QList<QWidget*> handles() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DirectedText*> _pieces() const;
    // The place nearest to the point, in this widget's coordinates.
    Position _hit(QPointF point) const;
    Position _end() const;
    void _refresh();
    void _updateFocusRing();

    QWidget* _child;
    QWidget* _handles[2]; // at the anchor and at the focus
    Position _anchor;
    Position _focus;
    bool _selecting = false;
    bool _byTouch = false;
    bool _tabStop = false;
    QPointer<MivoFocusRing> _ring;
};

} // namespace mivo
