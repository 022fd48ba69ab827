#pragma once

#include "services/records/tutor_slot.h"

#include <QList>
#include <QWidget>

namespace mivo {

class MivoButton;

// The content of the sheet that offers the tutor's open times: the heading, the times grouped
// by local day (each day's name, then a button per time), or the note that there are none, and
// "back". A time closes the sheet with its slot's index in the list given; "back" closes it with
// none. At most three quarters of the window high; the days scroll.
class SlotPicker : public QWidget {
    Q_OBJECT

public:
    // Made with the context whose language it takes; the sheet takes it over.
    SlotPicker(const QList<TutorSlot>& openSlots, const QWidget* context);

    // The day headings in order, and every time's button in order.
    QStringList dayTitles() const;
    const QList<MivoButton*>& timeButtons() const { return _times; }
    MivoButton* backButton() const { return _back; }

private:
    QStringList _days;
    QList<MivoButton*> _times;
    MivoButton* _back;
};

} // namespace mivo
