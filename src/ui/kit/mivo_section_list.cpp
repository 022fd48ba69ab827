/*
 * Stacks one row per section in a vertical layout, with a divider before each row but the first.
 * The constructor and setSections() both store the data and rebuild the whole column, so no row is
 * updated in place. Each rebuild works out the active section before making the rows, and a tap on
 * a row is passed on as opened().
 */
#include "ui/kit/mivo_section_list.h"

#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_section_row.h"

#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// Dividers begin where the rows' text begins, after the marks.
constexpr qreal dividerInset = 48;

} // namespace

MivoSectionList::MivoSectionList(QList<PathSection> sections, bool tappable, QWidget* parent)
    : QWidget(parent)
    , _rows(new QVBoxLayout(this)) {
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    setSections(std::move(sections), tappable);
}

std::optional<qsizetype> MivoSectionList::activeIndex(const QList<PathSection>& sections) {
    const auto pick = [&](auto predicate) -> std::optional<qsizetype> {
        const auto found = std::find_if(sections.cbegin(), sections.cend(), predicate);
        if (found == sections.cend())
            return std::nullopt;
        return found - sections.cbegin();
    };
    // A current lesson wins over order: with section 0 incomplete and the current lesson in
    // section 2, the result is 2.
    if (const auto current = pick([](const PathSection& s) { return s.hasCurrent(); }))
        return current;
    return pick([](const PathSection& s) { return !s.isComplete(); });
}

void MivoSectionList::setSections(QList<PathSection> sections, bool tappable) {
    _sections = std::move(sections);
    _tappable = tappable;
    _rebuild();
}

void MivoSectionList::_rebuild() {
    while (QLayoutItem* item = _rows->takeAt(0)) {
        dropLater(item->widget()); // a row may be inside its own tap
        // takeAt() gives up the layout item but leaves its widget alive, so the two are disposed
        // of separately.
        delete item;
    }
    const std::optional<qsizetype> active = activeIndex(_sections);
    for (qsizetype i = 0; i < _sections.size(); ++i) {
        if (i > 0)
            _rows->addWidget(new MivoDivider(dividerInset));
        // The index is compared with an optional, so when no section is active no row matches.
        auto* row = new MivoSectionRow(int(i), _sections[i], active == i, _tappable);
        connect(row, &MivoPressable::tapped, this, &MivoSectionList::opened);
        _rows->addWidget(row);
    }
}

} // namespace mivo
