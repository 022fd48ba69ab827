#pragma once

#include "ui/mivo_text_style.h"

#include <QLineEdit>

namespace mivo {

class MivoCaret;
class MivoEditFilter;

// The single-line editor under the kit's inputs: Qt's own editing, without frame or background,
// in the theme's font and colours, with the kit's caret and context menu, and an edit filter
// applied to every change.
class MivoLineEditor : public QLineEdit {
    Q_OBJECT

public:
    // `caretLift` moves the caret up by that much.
    MivoLineEditor(const MivoTextStyle& style, qreal caretLift, QWidget* parent = nullptr);

    void setFilter(const MivoEditFilter& filter);
    // Where the text stands: Qt::AlignLeading (the default), Qt::AlignHCenter or
    // Qt::AlignTrailing of the editor's direction, whatever the text's own direction.
    void setLogicalAlignment(Qt::Alignment horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _applyAlignment();

    MivoCaret* _caret;
    Qt::Alignment _alignment = Qt::AlignLeading;
};

} // namespace mivo
