#pragma once

#include "ui/kit/mivo_menu_item.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QTextEdit;

namespace mivo {

// The kit's context menu of text: a single row of items (cut, copy, paste, select all) in a
// rounded box on the raised colour, placed with its top-left corner at the anchor and shifted
// left and up just enough to stay inside the window, 8 px clear of its edges and of the padding
// the window's content keeps clear of (MivoMediaPadding).
class MivoContextMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int windowMargin = 8;

    // Opens the menu of the items for the source widget at the anchor (global coordinates); with
    // no items there is no menu. The menu closes itself on a pick, Escape or a click elsewhere.
    static MivoContextMenu* popup(QWidget* source, const QList<MivoMenuItem>& items,
                                  QPoint globalAnchor);
    // The menu's top-left corner for the anchor within the area. A menu larger than the area
    // keeps to its top-left corner.
    static QPoint placed(const QRect& area, QSize menu, QPoint anchor);
    // The area a menu of the source's stays in, in global coordinates: its window less the
    // window's padding and 8 on every side.
    static QRect area(const QWidget* source);

    // The menu of the items in the source's language; a popup window unless other flags are
    // given (the kit gallery shows one in place).
    MivoContextMenu(QWidget* source, const QList<MivoMenuItem>& items,
                    Qt::WindowFlags flags = Qt::Popup | Qt::FramelessWindowHint |
                                            Qt::NoDropShadowWindowHint);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The items the toolkit offers for the editor's current selection: cut and copy with a selection
// (cut only when editable), paste when editable and the clipboard holds text, select all when
// there is text not yet all selected.
QList<MivoMenuItem> mivoEditMenuItems(QLineEdit* editor);
QList<MivoMenuItem> mivoEditMenuItems(QTextEdit* editor);

} // namespace mivo
