#include "ui/kit/mivo_focus_highlight.h"

#include <QKeyEvent>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QInputEvent>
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

qint64 MivoFocusHighlight::now() {
    return QDeadlineTimer::current().deadlineNSecs();
}

bool MivoFocusHighlight::pressedBefore(const QKeyEvent& event, qint64 moment) {
    const std::optional<Press>& last = instance()._lastPress;
    if (!last || event.timestamp() == 0 || event.timestamp() < last->timestamp)
        return false;
    // The latest press was made no later than it was delivered, and this one at most its
    // timestamp's distance after it.
    const qint64 madeBy = last->delivered + qint64(event.timestamp() - last->timestamp) * 1000000;
    return madeBy < moment;
}

bool MivoFocusHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        // A press reaches the filter once for every widget it passes on its way up: it is
        // noted once.
        const auto* press = static_cast<const QInputEvent*>(event);
        if (press->timestamp() != 0 && (!_lastPress || press->timestamp() != _lastPress->timestamp))
            _lastPress = Press{press->timestamp(), now()};
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !_tabbing) // over once the press has been delivered
            QMetaObject::invokeMethod(
                this, [this] { _tabbing = false; }, Qt::QueuedConnection);
        _tabbing = tab;
        _tabbingForward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        ++_inputs;
        break;
    case QEvent::FocusIn:
        switch (static_cast<const QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            ++_inputs;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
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
