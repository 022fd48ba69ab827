#pragma once

#include "ui/kit/mivo_edit_filter.h"
#include "ui/mivo_text_style.h"

#include <QTextEdit>

namespace mivo {

class MivoCaret;

// The multi-line editor under the kit's text field: Qt's own plain-text editing, without frame
// or background, in the theme's font, line height and colours, with the kit's caret and context
// menu and an edit filter applied to every change. It grows with its text from the least to the
// most lines and scrolls beyond.
class MivoTextEditor : public QTextEdit {
    Q_OBJECT

public:
    MivoTextEditor(const MivoTextStyle& style, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void setFilter(const MivoEditFilter& filter);
    void setLines(int least, int most);
    // Shown in the muted colour while the text is empty.
    void setHint(const QString& hint);
    // Qt::AlignLeading (the default), Qt::AlignHCenter or Qt::AlignTrailing of the direction of
    // each paragraph: that of its first letter (an answer typed in the language being learnt
    // keeps its full stop after its words), or the editor's when it has no letters.
    void setLogicalAlignment(Qt::Alignment horizontal);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // An edit by the learner (not setText).
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _applyLineHeight();
    void _applyDirection();
    // Each paragraph in the direction of its text.
    void _directParagraphs();
    void _changed();

    MivoTextStyle _style;
    MivoCaret* _caret;
    MivoEditFilter _filter;
    QString _hint;
    Qt::Alignment _alignment = Qt::AlignLeading;
    int _leastLines = 1;
    int _mostLines = 1;
    bool _setting = false;
    bool _directing = false;
};

} // namespace mivo
