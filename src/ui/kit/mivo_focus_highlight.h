#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class QKeyEvent;

namespace mivo {

// Whether the application shows keyboard focus. A key press puts it in keyboard mode: the focused
// element shows its focus ring. A pointer press or a touch puts it back in pointer mode: no ring
// shows, whatever moves the focus afterwards (a dialog closed with the mouse handing focus back,
// a page replaced under the focus). The mode starts as pointer mode.
class MivoFocusHighlight : public QObject {
    Q_OBJECT

public:
    // The one instance, watching the application's input from its first use.
    static MivoFocusHighlight& instance();
    static bool keyboard() { return instance()._keyboard; }
    // Whether a Tab (or, `forward` false, a Shift+Tab) press is being delivered just now.
    static bool tabbing() { return instance()._tabbing; }
    static bool tabbingForward() { return instance()._tabbingForward; }
    // What a platform that reports the mode itself, or a test, sets.
    static void setKeyboard(bool keyboard);

    // Counts the key and pointer presses delivered, and the moves of the focus made as by one
    // (a Tab, a click): a change tells that the learner acted.
    static quint64 inputs() { return instance()._inputs; }
    // The monotonic clock the moments below are read on, in nanoseconds.
    static qint64 now();
    // Whether a key press delivered now was made before `moment`, as a key typed while the
    // application was busy: told by its timestamp against that of the latest press delivered
    // before it, which was made no later than it was delivered. Never for a press made after
    // the moment; for a press without a timestamp, never at all. Ask before the press reaches
    // this object's filter (from a filter installed later, or the receiver).
    static bool pressedBefore(const QKeyEvent& event, qint64 moment);

signals:
    void changed(bool keyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MivoFocusHighlight();

    bool _keyboard = false;
    bool _tabbing = false;
    bool _tabbingForward = true;
    quint64 _inputs = 0;
    // The latest key or pointer press delivered that carried a timestamp: its timestamp (ms of
    // the window system's clock) and when it was delivered.
    struct Press {
        quint64 timestamp;
        qint64 delivered;
    };
    std::optional<Press> _lastPress;
};

} // namespace mivo
