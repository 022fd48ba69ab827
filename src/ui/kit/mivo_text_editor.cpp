/*
 * Adapts Qt's text editor to plain text with its own caret, hint, line height, paragraph
 * directions and edit filter. A change of the document reaches _changed(), which filters the text,
 * directs the paragraphs, renews the size and then reports the edit. These steps change the
 * document themselves and so bring on the same signal again: _directing makes the nested call
 * return at once, and _setting keeps it from filtering or reporting.
 */
#include "ui/kit/mivo_text_editor.h"

#include "l10n/direction_of.h"
#include "ui/kit/mivo_caret.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_editor_style.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text_painter.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace mivo {

MivoTextEditor::MivoTextEditor(const MivoTextStyle& style, QWidget* parent)
    : QTextEdit(parent)
    , _style(style)
    , _caret(new MivoCaret(this, 0)) {
    MivoEditorStyle::applyTo(this, style);
    viewport()->setAutoFillBackground(false);
    // The editor alone holds the keyboard: through the scroll area's focus proxy its inner view
    // would claim the focus too, and a screen reader would end on that unnamed node instead of
    // the named editor. A press on the text still focuses the editor, its nearest focusable
    // parent.
    viewport()->setFocusProxy(nullptr);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    // Hides Qt's own caret, as paintEvent() draws the kit's in its place.
    setCursorWidth(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no margin the document's height is that of its lines alone, which sizeHint() compares
    // with whole lines.
    document()->setDocumentMargin(0);
    _applyLineHeight();
    _applyDirection();
    connect(this, &QTextEdit::cursorPositionChanged, _caret, &MivoCaret::restart);
    // Connected after the first formatting, which therefore does not count as a change.
    connect(this, &QTextEdit::textChanged, this, &MivoTextEditor::_changed);
}

void MivoTextEditor::setText(const QString& text) {
    _setting = true;
    setPlainText(text);
    // setPlainText() replaces the paragraphs, so line height and directions have to be applied
    // again, still under the flag.
    _applyLineHeight();
    _directParagraphs();
    _setting = false;
    updateGeometry();
}

void MivoTextEditor::setFilter(const MivoEditFilter& filter) {
    _filter = filter;
}

void MivoTextEditor::setLines(int least, int most) {
    _leastLines = least;
    // The upper limit never falls below the lower one, as std::clamp() in sizeHint() requires:
    // setLines(3, 1) means exactly 3 lines.
    _mostLines = std::max(least, most);
    updateGeometry();
}

void MivoTextEditor::setHint(const QString& hint) {
    _hint = hint;
    viewport()->update();
}

void MivoTextEditor::setLogicalAlignment(Qt::Alignment horizontal) {
    _alignment = horizontal;
    _applyDirection();
}

void MivoTextEditor::_applyDirection() {
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(layoutDirection());
    option.setAlignment(_alignment);
    document()->setDefaultTextOption(option);
    _directParagraphs();
}

void MivoTextEditor::_directParagraphs() {
    _directing = true;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A paragraph without a strong letter, such as one of digits only, takes the editor's
        // direction.
        const Qt::LayoutDirection direction =
            firstStrongDirectionOf(block.text()).value_or(layoutDirection());
        // Leaving a paragraph that is already right untouched avoids a needless format change on
        // each keystroke.
        if (block.blockFormat().layoutDirection() == direction)
            continue;
        QTextBlockFormat format;
        format.setLayoutDirection(direction);
        QTextCursor cursor(block);
        // Part of the edit that caused it, so that one undo takes back both.
        cursor.joinPreviousEditBlock();
        cursor.mergeBlockFormat(format);
        cursor.endEditBlock();
    }
    _directing = false;
}

void MivoTextEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _applyDirection();
    QTextEdit::changeEvent(event);
}

void MivoTextEditor::_applyLineHeight() {
    QTextBlockFormat format;
    // Qt takes the proportional height in percent, so a factor of 1.4 becomes 140.
    format.setLineHeight(_style.lineHeight() * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

void MivoTextEditor::_changed() {
    if (_directing)
        return;
    const bool byLearner = !_setting;
    if (!_filter.isEmpty() && !_setting) {
        // The cursor goes through the filter along with the text, so that it ends up where the
        // filter puts it and not at the end of the replaced text.
        const MivoEditValue before{toPlainText(), textCursor().position()};
        const MivoEditValue after = _filter.apply(before);
        if (after != before) {
            _setting = true;
            QTextCursor cursor(document());
            cursor.select(QTextCursor::Document);
            // Replacing the selected text is an ordinary edit and keeps the undo history, which
            // setPlainText() would clear.
            cursor.insertText(after.text);
            cursor.setPosition(after.cursor);
            setTextCursor(cursor);
            _setting = false;
        }
    }
    _directParagraphs();
    updateGeometry();
    // Sent last, so listeners get the filtered text, and once per edit even if the filter replaced
    // it.
    if (byLearner)
        emit textEdited(toPlainText());
}

QSize MivoTextEditor::sizeHint() const {
    const qreal line = _style.lineBoxHeight();
    const qreal height =
        std::clamp(document()->size().height(), _leastLines * line, _mostLines * line);
    return {QTextEdit::sizeHint().width(), int(std::ceil(height))};
}

void MivoTextEditor::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    // The text is drawn on the viewport, so hint and caret are painted there too, after the base
    // class; cursorRect() is in the same coordinates.
    QPainter painter(viewport());
    if (!_hint.isEmpty() && document()->isEmpty()) {
        MivoTextPainter hint(_hint, _style.withColor(MivoColors::muted), layoutDirection());
        const QSizeF size = hint.layout(viewport()->width());
        hint.paint(painter, mivoPlaced(viewport()->rect(), size, _alignment | Qt::AlignTop,
                                       layoutDirection())
                                .topLeft());
    }
    if (!isReadOnly())
        _caret->paint(painter, cursorRect());
}

void MivoTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    MivoContextMenu::popup(this, mivoEditMenuItems(this), event->globalPos());
}

} // namespace mivo
