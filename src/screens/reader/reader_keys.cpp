/*
 * Turns the application's key presses into reader commands. A press enters at eventFilter(), which
 * lets each one be decided once, and goes on to handle(); there readerKeyName() names the key and
 * readerCommandFor() maps the name and modifiers to a command. handle() then yields to text fields
 * and focused buttons before it asks the callback, and the key is consumed only if the callback
 * returns true. The shortcut labels come from a table of their own in readerShortcutLabel(), so a
 * changed key has to be changed in both places.
 */
#include "screens/reader/reader_keys.h"

#include "app/mivo_nav.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_pressable.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace mivo {

namespace {

// Indexed by the value of ReaderCommand, so the order must be that of the enum: search is 0 and
// previous is 12. A new command needs its name at the same position, or readerCommandText() gives
// a wrong name or reads past the end.
constexpr const char* commandNames[] = {
    "search", "contents", "bookmark", "highlights", "textSettings", "zen",      "escape",
    "zoomIn", "zoomOut",  "first",    "last",       "next",         "previous",
};

// A read-only field does not count, so single-letter shortcuts keep working while one has the
// focus. A null widget gives false.
bool isEditable(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

bool buttonFocused() {
    const QWidget* focused = QApplication::focusWidget();
    return qobject_cast<const MivoPressable*>(focused) ||
           qobject_cast<const QAbstractButton*>(focused);
}

// Whether the object is, or lies inside, an embedded web page (found by class name, so that this
// part needs no web engine).
bool insideWebPage(const QObject* object) {
    // Starts with the object itself and climbs its parents; inherits() also accepts classes
    // derived from the web view.
    for (; object; object = object->parent()) {
        if (object->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

} // namespace

QString readerCommandText(ReaderCommand command) {
    return QStringLiteral("ReaderCommand.") +
           QLatin1String(commandNames[static_cast<int>(command)]);
}

// Alt rules out every command, and Command is decided before the plain keys, so Command with C
// never opens the contents. Shift matters for two keys only: it cancels Command F and turns Space
// from next into previous.
std::optional<ReaderCommand> readerCommandFor(const QString& key, bool alt, bool meta, bool shift) {
    if (alt)
        return std::nullopt;
    if (meta) {
        if (key == QLatin1String("f"))
            return shift ? std::nullopt : std::optional(ReaderCommand::search);
        // On many keyboards plus is Shift and the equals key, so both names zoom in and Shift is
        // not looked at.
        if (key == QLatin1String("=") || key == QLatin1String("+"))
            return ReaderCommand::zoomIn;
        if (key == QLatin1String("-"))
            return ReaderCommand::zoomOut;
        return std::nullopt;
    }
    // Built once, at the first call. The letters are in lower case to match what readerKeyName()
    // returns, so Shift with C finds the contents as well.
    static const QHash<QString, ReaderCommand> plain = {
        {QStringLiteral("/"), ReaderCommand::search},
        {QStringLiteral("c"), ReaderCommand::contents},
        {QStringLiteral("b"), ReaderCommand::bookmark},
        {QStringLiteral("h"), ReaderCommand::highlights},
        {QStringLiteral("t"), ReaderCommand::textSettings},
        {QStringLiteral("z"), ReaderCommand::zen},
        {QStringLiteral("Escape"), ReaderCommand::escape},
        {QStringLiteral("Home"), ReaderCommand::first},
        {QStringLiteral("End"), ReaderCommand::last},
    };
    if (key == QLatin1String(" "))
        return shift ? ReaderCommand::previous : ReaderCommand::next;
    const auto found = plain.constFind(key);
    if (found == plain.constEnd())
        return std::nullopt;
    return *found;
}

QString readerKeyName(const QKeyEvent& event) {
    // These keys are named by hand because the general path below refuses them: Escape, Home and
    // End lie outside the printable codes, and Space is rejected as white space.
    switch (event.key()) {
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        break;
    }
    // Keys that print a character carry it (upper case for letters) as their code; the code
    // does not change with Control, unlike the event's text.
    const int key = event.key();
    // Qt's codes for keys without a character begin at Key_Escape, and a code above 0xFFFF does
    // not fit the single QChar made below.
    if (key <= 0 || key >= Qt::Key_Escape || key > 0xFFFF)
        return {};
    const QChar character(static_cast<char16_t>(key));
    if (!character.isPrint() || character.isSpace())
        return {};
    // Key_C has the code of an upper-case C and becomes "c".
    return QString(character).toLower();
}

std::optional<QString> readerShortcutLabel(ReaderCommand command) {
#ifdef Q_OS_MACOS
    const QString chord = QStringLiteral("\u2318 ");
#else
    const QString chord = QStringLiteral("Ctrl+");
#endif
    switch (command) {
    case ReaderCommand::search:
        return chord + QStringLiteral("F");
    case ReaderCommand::contents:
        return QStringLiteral("C");
    case ReaderCommand::bookmark:
        return QStringLiteral("B");
    case ReaderCommand::highlights:
        return QStringLiteral("H");
    case ReaderCommand::textSettings:
        return QStringLiteral("T");
    case ReaderCommand::zen:
        return QStringLiteral("Z");
    case ReaderCommand::zoomIn:
        return chord + QStringLiteral("+");
    case ReaderCommand::zoomOut:
        // The label shows the typographic minus sign; the key that readerCommandFor() matches is
        // the plain hyphen.
        return chord + QStringLiteral("\u2212");
    case ReaderCommand::escape:
    case ReaderCommand::first:
    case ReaderCommand::last:
    case ReaderCommand::next:
    case ReaderCommand::previous:
        return std::nullopt;
    }
    return std::nullopt;
}

QString readerLabelWithShortcut(const QString& label, ReaderCommand command) {
    const std::optional<QString> shortcut = readerShortcutLabel(command);
    if (!shortcut)
        return label;
    return label + QStringLiteral(" (") + *shortcut + QLatin1Char(')');
}

ReaderKeys::ReaderKeys(std::function<bool()> enabled, std::function<bool(ReaderCommand)> onCommand,
                       QObject* parent)
    : QObject(parent)
    , _enabled(std::move(enabled))
    , _onCommand(std::move(onCommand)) {}

bool readerOnTop(const QWidget* reader, const QString& route) {
    if (!reader || !reader->isVisible() || MivoNav::read(reader).uri().path() != route)
        return false;
    if (QApplication::activeModalWidget())
        return false;
    // Looks through the whole window, not just the reader's own children. A modal that exists but
    // is hidden does not block the keys.
    const QList<MivoModalRoute*> modals = reader->window()->findChildren<MivoModalRoute*>();
    return std::none_of(modals.begin(), modals.end(),
                        [](const MivoModalRoute* modal) { return modal->isVisible(); });
}

ReaderKeys::~ReaderKeys() {
    detach();
}

void ReaderKeys::attach() {
    if (_attached || !qApp)
        return;
    // A filter on the application object sees events before their receivers do.
    qApp->installEventFilter(this);
    _attached = true;
}

void ReaderKeys::detach() {
    if (!_attached)
        return;
    // The application may already be gone when a reader is destroyed late; the flag is cleared in
    // either case.
    if (qApp)
        qApp->removeEventFilter(this);
    _attached = false;
}

bool ReaderKeys::typing() {
    // The focus can sit on an inner part of a field, so the parents are asked too.
    for (const QWidget* widget = QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (isEditable(widget))
            return true;
    }
    return false;
}

bool ReaderKeys::handle(QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    // Asked at each press, so the answer follows the reader's present state without attaching and
    // detaching.
    if (!_enabled || !_enabled())
        return false;
    const QString name = readerKeyName(event);
    if (name.isEmpty())
        return false;
    // Command is Control to Qt on every platform (Qt swaps the two on the Mac).
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool meta = modifiers.testFlag(Qt::ControlModifier);
    const std::optional<ReaderCommand> command = readerCommandFor(
        name, modifiers.testFlag(Qt::AltModifier), meta, modifiers.testFlag(Qt::ShiftModifier));
    if (!command)
        return false;
    // In a text field "c" is typed, while Command F still opens the search and Escape still
    // reaches the reader.
    if (typing() && !meta && *command != ReaderCommand::escape)
        return false;
    // Space presses a focused button, as everywhere else; it turns the page from anywhere else.
    if ((*command == ReaderCommand::next || *command == ReaderCommand::previous) && buttonFocused())
        return false;
    // The callback has the last word: when it returns false the key goes on to its receiver as if
    // no command had matched.
    return _onCommand && _onCommand(*command);
}

bool ReaderKeys::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands a key press to the window object first, which is not a widget; the decision waits
    // for the widget that really receives it.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // The address alone would not do, since a later event can reuse it. A climb is the same
    // address arriving at the parent of the last receiver.
    const bool climbing =
        event == _lastEvent && _lastReceiver && _lastReceiver->parentWidget() == widget;
    // Recorded before the web page check, so a press left to a web page is recognised as climbing
    // at the widgets around it and is not decided there.
    _lastEvent = event;
    _lastReceiver = widget;
    if (climbing)
        return false;
    if (insideWebPage(watched))
        return false;
    if (!handle(*key))
        return false;
    // Both are needed: true keeps the event from the receiver, and the accepted mark stops Qt from
    // offering it to the parent widgets.
    key->accept();
    return true;
}

} // namespace mivo
