#include "ui/kit/mivo_focus_highlight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace mivo {

MivoFocusHighlight::MivoFocusHighlight()
    : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
}

MivoFocusHighlight& MivoFocusHighlight::instance() {
    // Parented to the application, so it goes with it; a new application gets a new one.
    static QPointer<MivoFocusHighlight> highlight;
    if (!highlight)
        highlight = new MivoFocusHighlight;
    return *highlight;
}

void MivoFocusHighlight::setKeyboard(bool keyboard) {
    MivoFocusHighlight& highlight = instance();
    if (highlight._keyboard == keyboard)
        return;
    highlight._keyboard = keyboard;
    emit highlight.changed(keyboard);
}

bool MivoFocusHighlight::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        setKeyboard(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboard(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mivo
