#pragma once

#include "ui/kit/mivo_focus_watcher.h"

#include <QObject>
#include <QRectF>

class QPainter;
class QTimer;
class QWidget;

namespace mivo {

// The kit's text caret, drawn by the editors themselves in the focus ring's blue instead of the
// toolkit's caret in the text colour: 2 px wide, blinking at the platform's rate while its editor
// has focus, shown steadily again after every edit or move.
class MivoCaret : public QObject {
    Q_OBJECT

public:
    static constexpr qreal width = 2;

    // `lift` moves the caret up by that much (single-line fields). An editor that scrolls is
    // painted on its viewport.
    MivoCaret(QWidget* editor, qreal lift);

    // Shows the caret steadily again; call on edits and caret moves (focus changes restart it
    // by themselves).
    void restart();
    // Paints the caret on the cursor rectangle's centre line while it is in its visible phase.
    void paint(QPainter& painter, const QRectF& cursorRect) const;

private:
    bool _active() const;

    QWidget* _editor;
    QWidget* _canvas; // where the caret is painted: the editor or its viewport
    qreal _lift;
    QTimer* _blink;
    bool _visible = true;
    MivoFocusWatcher _focus;
};

} // namespace mivo
