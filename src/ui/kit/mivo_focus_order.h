#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace mivo {

// A widget whose parts are not laid out in the order they were made (a frame whose page comes
// after its bars, a bar whose entries are rebuilt) gives Tab the reading order of its parts.
class MivoFocusParts {
public:
    virtual ~MivoFocusParts() = default;
    // The parts in reading order; hidden ones are skipped.
    virtual QList<QWidget*> focusParts() const = 0;
    // The parts the keyboard starts in when the widget is newly shown: all of them, unless some
    // only lead elsewhere (the side bar's entries beside a page).
    virtual QList<QWidget*> entryParts() const { return focusParts(); }
    // The parts whose controls only lead to other pages (the bars beside a page): a page left
    // from there is entered anew when it comes back, not on the control it was left from.
    virtual QList<QWidget*> elsewhereParts() const { return {}; }
};

// The Tab stops inside the widget, itself included, in reading order: the parts of a
// MivoFocusParts in their order, anything else in the order of the window's focus chain.
QList<QWidget*> mivoTabStops(const QWidget* root);

// Moves the focus to the stop after (or before) the focused one among the root's stops, wrapping
// around at the ends, as Tab (or Shift+Tab) does. Gives false when the root has no stop.
bool mivoFocusNextStop(const QWidget* root, bool next);

// Names the control the keyboard starts at when the page (or step) holding it is newly entered:
// what a learner came to the page for. A page declares it where it builds that control; a part
// declared (a field, a list) starts at its first stop. A page that declares none starts at the
// first stop of its body.
void mivoSetEntry(QWidget* control);
// Whether the widget is declared an entry itself.
bool mivoIsEntry(const QWidget* widget);
// Whether the stop is a declared entry, or lies in a part declared as one, below `root`.
bool mivoIsEntryIn(const QWidget* stop, const QWidget* root);

// Gives the focus to where the keyboard starts in a widget newly shown (a page, a step): the
// focus stays where it is when something inside took it as it showed (a field that asks for
// it); else the first declared entry (mivoSetEntry) that is a stop in the entry parts, else the
// first stop in reading order that lies in the entry parts, else the first stop.
// Stops inside `except` (a dialog on its way out) are left out. Gives false when there is none.
bool mivoFocusEntry(QWidget* root, const QWidget* except = nullptr);
// The stop mivoFocusEntry gives the focus to when nothing inside holds it; null when none.
QWidget* mivoEntryStop(const QWidget* root, const QWidget* except = nullptr);

// mivoFocusEntry for a widget just built: the parts its layouts took show, and become stops, only
// on the next turn of the event loop. Where the focus was not kept, the entry is looked for once
// more then, and taken unless the focus has moved meanwhile.
void mivoFocusEntryOnceShown(QWidget* root, const QWidget* except = nullptr);

// Gives the widget the focus without telling screen readers: for a control built anew where the
// same control (same kind and name) held the keyboard and was told, so that it is not heard
// again. Other accessibility events pass as ever.
void mivoFocusQuietly(QWidget* widget);

// Names a part that stands for one thing (a course's card) for the keyboard: built anew, wherever
// it then stands among its kind, the keyboard returns to the same stop inside it.
void mivoSetFocusKey(QWidget* part, const QString& key);

// Where the keyboard was in a root, found again once the root has built its parts anew: the
// widget itself while it is still a stop there; else, inside a part with a focus key, the stop at
// the same place in the part with that key; else the stop of the same kind and name (a tile for
// the same book, a filter of the same label), counted in reading order among its namesakes.
class MivoFocusMark {
public:
    MivoFocusMark() = default;
    // The widget, when it lies in the root; `stops` are the root's Tab stops when at hand.
    static MivoFocusMark at(QWidget* widget, const QWidget* root,
                            const QList<QWidget*>& stops = {});

    bool isEmpty() const { return _kind.isEmpty(); }
    // Whether the widget is of the kind and name marked: the same control to a screen reader.
    bool names(const QWidget* widget) const;
    // The stop marked among the root's stops now; null when there is none of its kind and name.
    // Until `lastLook`, a keyed part that does not show as many stops as it had yet is taken for
    // one still building.
    QWidget* findIn(const QWidget* root, bool lastLook = true) const;
    // Gives the stop found the focus unless it has it already; gives false when none is found.
    bool restoreIn(const QWidget* root) const;
    // restoreIn for parts just built, which become stops on the next turn of the event loop:
    // looked for again then (and for a few turns, when built again meanwhile), unless the focus
    // has moved meanwhile; when the control is not found, the root's entry takes the keyboard.
    void restoreOnceShown(QWidget* root) const;

private:
    QPointer<QWidget> _widget;
    QByteArray _kind;
    QString _name;
    qsizetype _namesake = 0;
    QString _key;
    qsizetype _inKeyed = 0;
};

} // namespace mivo
