#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace mivo {

// What a reader's keys ask of it. The order is the readers' contract: they dispatch on it.
enum class ReaderCommand {
    search,
    contents,
    bookmark,
    highlights,
    textSettings,
    zen,
    escape,
    zoomIn,
    zoomOut,
    first,
    last,
    next,
    previous,
};

// "ReaderCommand." and the command's name.
QString readerCommandText(ReaderCommand command);

// The command of a key name ("f", "=", " ", "Escape", "Home", "End") under Option (Alt), Command
// (Ctrl here) and Shift; none for every other combination. Control as such is never consulted.
std::optional<ReaderCommand> readerCommandFor(const QString& key, bool alt, bool meta, bool shift);

// The name a key press goes by for readerCommandFor: "Escape", "Home", "End", " ", or the one
// printable character of the key in lower case; empty for keys without a name (arrows, pages,
// function keys, modifiers).
QString readerKeyName(const QKeyEvent& event);

// The shortcut shown for a command ("⌘ F" on the Mac, "Ctrl+F" elsewhere; "C"), or none.
std::optional<QString> readerShortcutLabel(ReaderCommand command);
// The label followed by " (", the shortcut and ")" when the command has one.
QString readerLabelWithShortcut(const QString& label, ReaderCommand command);

// Whether a reader's keys may act: the reader is shown, the route it was opened under (`route`,
// the address's path) is the one on top, and no dialog or sheet is open over its window.
bool readerOnTop(const QWidget* reader, const QString& route);

// A reader's keyboard: while attached, every key press of the application passes through it
// first. It acts on a press only (never on a repeat or a release), only while `enabled` says so,
// and while a text field has the focus only on Command chords and Escape, so that letters,
// spaces, Home and End reach the field; Space also goes to a focused button, which it presses. A
// key handled by the reader is consumed; any other goes on as usual. Keys typed inside an embedded
// web page are left to the page, which forwards them itself, so that no command runs twice.
class ReaderKeys : public QObject {
    Q_OBJECT

public:
    ReaderKeys(std::function<bool()> enabled, std::function<bool(ReaderCommand)> onCommand,
               QObject* parent = nullptr);
    ~ReaderKeys() override;

    void attach();
    void detach();
    bool isAttached() const { return _attached; }

    // Whether the widget with the keyboard focus lies inside an editable text field.
    static bool typing();

    // Decides one key event: whether the reader handled it.
    bool handle(QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> _enabled;
    std::function<bool(ReaderCommand)> _onCommand;
    bool _attached = false;
    // A key event climbs the parents of its receiver while nobody takes it, passing this filter
    // once per step: it is decided at its first pass only.
    const QEvent* _lastEvent = nullptr;
    QPointer<QWidget> _lastReceiver;
};

} // namespace mivo
