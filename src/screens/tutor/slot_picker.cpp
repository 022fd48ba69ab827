/*
 * Lays out a tutor's open times as buttons under day headings and reports the choice by closing
 * the sheet it sits in. Everything is built once in the constructor: slotDays() groups the slots
 * as lists of indices, and each button keeps the index of its slot. That index is the sheet's
 * result, so the caller must look it up in the same list it passed in.
 */
#include "screens/tutor/slot_picker.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/tutor_status.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QVBoxLayout>

namespace mivo {

SlotPicker::SlotPicker(const QList<TutorSlot>& openSlots, const QWidget* context)
    : QWidget(nullptr) {
    // The widget starts without a parent to inherit from, so language and direction are copied
    // from the context before any text is made.
    setLocale(context->locale());
    setLayoutDirection(context->layoutDirection());
    const AppStrings strings = AppStrings::of(context);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    auto* heading =
        new DirectedText(strings.text(QStringLiteral("chooseSlot")), MivoText::heading());
    heading->setHeading(true);
    column->addWidget(heading);

    if (openSlots.isEmpty()) {
        column->addWidget(new DirectedText(strings.text(QStringLiteral("noOpenSlots")),
                                           MivoText::body().withColor(MivoColors::muted)));
    } else {
        auto* days = new QWidget;
        auto* list = new QVBoxLayout(days);
        // The times scroll in a view that cuts what lies outside it: the edge ones keep room
        // inside it for their focus rings.
        const int ring = int(MivoFocusRing::gap);
        list->setContentsMargins(ring, ring, ring, ring);
        list->setSpacing(16);
        // Each group holds positions in openSlots, not slots, and must not be empty, as its first
        // entry supplies the heading.
        for (const QList<qsizetype>& day : slotDays(openSlots)) {
            const QString title =
                tutorDay(strings, openSlots.at(day.first()).startsAt().toLocalTime());
            _days << title;
            list->addWidget(new DirectedText(title, MivoText::bodyStrong()));
            auto* times = new QWidget;
            auto* wrap = new MivoWrapLayout(times, 8, 8, Qt::AlignLeading);
            for (const qsizetype index : day) {
                // Converted to local time like the heading above, so a button agrees with the day
                // it stands under.
                const QDateTime start = openSlots.at(index).startsAt().toLocalTime();
                auto* button = new MivoButton(tutorTime(strings, start), MivoButtonKind::outline);
                button->setCompact(true);
                // Heard one by one, times of different days may read the same: each names its
                // day too.
                button->setAccessibleName(spokenList(
                    strings.locale(), {tutorDay(strings, start), tutorTime(strings, start)}));
                // The index is captured by value: a tap on the button for openSlots[3] closes the
                // sheet with 3, whatever day it is listed under.
                connect(button, &MivoPressable::tapped, this,
                        [this, index] { MivoModalRoute::close(this, QVariant(int(index))); });
                wrap->addWidget(button);
                _times << button;
            }
            list->addWidget(times);
        }
        auto* scroll = new MivoScrollView(days);
        // An 800 px window allows 600 - 160 = 440 px. At 300 px the sum would be 65, so the lower
        // limit of 120 applies.
        const int most = int(context->window()->height() * 0.75) - 160;
        scroll->setMaximumHeight(qMax(120, most));
        column->addWidget(scroll, 1);
    }

    _back = new MivoButton(strings.text(QStringLiteral("back")), MivoButtonKind::ghost);
    _back->setCompact(true);
    // Closes without a value, which tells "back" apart from index 0.
    connect(_back, &MivoPressable::tapped, this, [this] { MivoModalRoute::close(this); });
    column->addWidget(_back, 0, Qt::AlignTrailing);
}

// Empty when there were no open slots, as is timeButtons().
QStringList SlotPicker::dayTitles() const {
    return _days;
}

} // namespace mivo
