/*
 * Filters the events of each watched widget and runs one shared callback on focus changes;
 * watching another widget replaces the callback for all.
 */
#include "ui/kit/mivo_focus_watcher.h"

#include <QEvent>
#include <QWidget>

namespace mivo {

void MivoFocusWatcher::watch(QWidget* widget, std::function<void()> changed) {
    _changed = std::move(changed);
    widget->installEventFilter(this);
}

bool MivoFocusWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        _changed();
    return QObject::eventFilter(watched, event);
}

} // namespace mivo
