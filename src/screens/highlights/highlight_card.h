#pragma once

#include "services/records/book_annotation.h"
#include "ui/kit/mivo_card.h"

#include <QColor>

namespace mivo {

class DirectedText;

// One highlight on the all-highlights page: a bar in the highlight's colour at the start side,
// then its chapter (when it has one), the quote and, when there is a note, the note in a box of
// its own. Each text is laid out in its own direction, whatever the interface's. Tapped: the
// owner opens the book at the highlight. Screen readers hear the quote.
class HighlightCard : public MivoCard {
    Q_OBJECT

public:
    explicit HighlightCard(const BookAnnotation& highlight, QWidget* parent = nullptr);

    const BookAnnotation& highlight() const { return _highlight; }
    QColor barColor() const;
    // None where the highlight has no chapter or no note.
    DirectedText* chapter() const { return _chapter; }
    DirectedText* quote() const { return _quote; }
    DirectedText* note() const { return _note; }
    // The colour bar; its place shows which side is the start.
    QWidget* bar() const { return _bar; }

private:
    HighlightCard(const BookAnnotation& highlight, QWidget* content, QWidget* parent);

    BookAnnotation _highlight;
    QWidget* _bar = nullptr;
    DirectedText* _chapter = nullptr;
    DirectedText* _quote = nullptr;
    DirectedText* _note = nullptr;
};

} // namespace mivo
