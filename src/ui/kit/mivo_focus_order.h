#pragma once

#include <QList>

class QWidget;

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
};

// The Tab stops inside the widget, itself included, in reading order: the parts of a
// MivoFocusParts in their order, anything else in the order of the window's focus chain.
QList<QWidget*> mivoTabStops(const QWidget* root);

// Moves the focus to the stop after (or before) the focused one among the root's stops, wrapping
// around at the ends, as Tab (or Shift+Tab) does. Gives false when the root has no stop.
bool mivoFocusNextStop(const QWidget* root, bool next);

// Gives the focus to where the keyboard starts in a widget newly shown (a page, a step): the
// focus stays where it is when something inside took it as it showed (a field that asks for
// it); else the first stop in reading order that lies in the entry parts, else the first stop.
// Stops inside `except` (a dialog on its way out) are left out. Gives false when there is none.
bool mivoFocusEntry(QWidget* root, const QWidget* except = nullptr);

// mivoFocusEntry for a widget just built: the parts its layouts took show, and become stops, only
// on the next turn of the event loop. Where the focus was not kept, the entry is looked for once
// more then, and taken unless the focus has moved meanwhile.
void mivoFocusEntryOnceShown(QWidget* root, const QWidget* except = nullptr);

} // namespace mivo
