/*
 * Wraps Qt's single-line edit with the kit's style, caret, filter and menu. The caret is painted
 * after Qt's own painting and restarted on edits and cursor moves; the logical alignment is turned
 * into an absolute one whenever it or the layout direction changes.
 */
#include "ui/kit/mivo_line_editor.h"

#include "ui/kit/mivo_caret.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_edit_validator.h"
#include "ui/kit/mivo_editor_style.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QPainter>

namespace mivo {

MivoLineEditor::MivoLineEditor(const MivoTextStyle& style, qreal caretLift, QWidget* parent)
    : QLineEdit(parent)
    , _caret(new MivoCaret(this, caretLift)) {
    MivoEditorStyle::applyTo(this, style);
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    // Both signals are needed: deleting forward changes the text while the cursor stays, and arrow
    // keys do the reverse.
    connect(this, &QLineEdit::cursorPositionChanged, _caret, &MivoCaret::restart);
    connect(this, &QLineEdit::textChanged, _caret, &MivoCaret::restart);
    _applyAlignment();
}

void MivoLineEditor::setLogicalAlignment(Qt::Alignment horizontal) {
    _alignment = horizontal;
    _applyAlignment();
}

void MivoLineEditor::_applyAlignment() {
    // Qt would align by the text's own direction: digits alone would stand left in a Persian
    // field. The field's direction decides instead.
    Qt::Alignment absolute = Qt::AlignHCenter;
    if (!(_alignment & Qt::AlignHCenter)) {
        // Right to left with leading alignment compares false with true, so the text stands right;
        // trailing gives left.
        const bool startsLeft =
            (layoutDirection() == Qt::LeftToRight) == !(_alignment & Qt::AlignTrailing);
        absolute = startsLeft ? Qt::AlignLeft : Qt::AlignRight;
    }
    setAlignment(absolute | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void MivoLineEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _applyAlignment();
    QLineEdit::changeEvent(event);
}

void MivoLineEditor::setFilter(const MivoEditFilter& filter) {
    // QLineEdit does not delete a replaced validator, so the former one goes here before the new
    // is set.
    delete validator();
    setValidator(filter.isEmpty() ? nullptr : new MivoEditValidator(filter, this));
}

void MivoLineEditor::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (isReadOnly())
        return;
    QPainter painter(this);
    _caret->paint(painter, cursorRect());
}

void MivoLineEditor::contextMenuEvent(QContextMenuEvent* event) {
    MivoContextMenu::popup(this, mivoEditMenuItems(this), event->globalPos());
}

} // namespace mivo
