/*
 * Styles an editor through a proxy style, created on the first call and reused later, and a
 * palette that is written again on each call.
 */
#include "ui/kit/mivo_editor_style.h"

#include "ui/mivo_colors.h"

#include <QWidget>

namespace mivo {

void MivoEditorStyle::applyTo(QWidget* editor, const MivoTextStyle& style) {
    if (!qobject_cast<MivoEditorStyle*>(editor->style())) {
        auto* proxy = new MivoEditorStyle;
        // setStyle() does not take ownership, so the parent is what deletes the proxy together
        // with its editor.
        proxy->setParent(editor);
        editor->setStyle(proxy);
    }
    editor->setFont(style.font());
    editor->setAutoFillBackground(false);
    editor->setAttribute(Qt::WA_TranslucentBackground);
    // Starting from the editor's own palette keeps the roles that are not set below.
    QPalette palette = editor->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, style.color());
        palette.setColor(group, QPalette::Highlight, MivoColors::selection);
        // Selected text keeps its normal colour; only the background behind it changes.
        palette.setColor(group, QPalette::HighlightedText, style.color());
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, MivoColors::muted);
    palette.setColor(QPalette::PlaceholderText, MivoColors::muted);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    editor->setPalette(palette);
}

int MivoEditorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    // A width of 0 hides the built-in caret; other metrics come from the base style.
    if (metric == PM_TextCursorWidth)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace mivo
