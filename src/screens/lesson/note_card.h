#pragma once

#include "screens/lesson/accent_bar_card.h"
#include "ui/mivo_icon.h"

namespace mivo {

class AppStrings;

// How a note's variant looks: its glyph, its accent and its label.
struct NoteLook {
    MivoIcon icon;
    QColor accent;
    QString label;

    // "tip", "warning", "culture" and "grammar" have looks of their own; any other variant,
    // the empty one included, is a plain note.
    static NoteLook of(const QString& variant, const AppStrings& strings);
};

// A note of a lesson on an accent-bar card: the variant's glyph at the start, then the heading
// (the title, or the variant's label when there is none) in the accent and the note's text,
// which can be selected and copied.
class NoteCard : public AccentBarCard {
    Q_OBJECT

public:
    NoteCard(const QString& variant, const QString& title, const QString& text, QWidget* parent);

    const NoteLook& look() const { return _look; }

private:
    NoteLook _look;
};

} // namespace mivo
