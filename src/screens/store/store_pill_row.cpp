/*
 * Lays pills out by hand in a scroll area with hidden scroll bars. The constructor moves them into
 * a content widget, and _place sizes that widget and positions them; it runs again after a resize
 * or a change of layout direction. An event filter on the pills follows the keyboard focus.
 */
#include "screens/store/store_pill_row.h"

#include "screens/store/sideways_row.h"
#include "screens/store/store_pill.h"

#include <QEvent>
#include <QScrollBar>

namespace mivo {

StorePillRow::StorePillRow(const QList<StorePill*>& pills, QWidget* parent)
    : QScrollArea(parent)
    , _content(new QWidget)
    , _pills(pills) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (StorePill* pill : pills) {
        // The content widget becomes the pill's owner, and setWidget below gives it to the scroll
        // area in turn.
        pill->setParent(_content);
        pill->installEventFilter(this);
    }
    setWidget(_content);
    _content->setAutoFillBackground(false); // setWidget turned it on
    setFixedHeight(StorePill::touchHeight);
    _place();
}

QSize StorePillRow::sizeHint() const {
    return {_content->width(), StorePill::touchHeight};
}

QSize StorePillRow::minimumSizeHint() const {
    return {0, StorePill::touchHeight};
}

bool StorePillRow::eventFilter(QObject* watched, QEvent* event) {
    // A pill reached by the keyboard scrolls into sight.
    if (event->type() == QEvent::FocusIn)
        bringIntoSight(this, static_cast<QWidget*>(watched));
    // QScrollArea watches its content widget through this same method, so events must still reach
    // the base.
    return QScrollArea::eventFilter(watched, event);
}

void StorePillRow::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    _place();
}

void StorePillRow::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

void StorePillRow::_place() {
    int total = 0;
    for (const StorePill* pill : std::as_const(_pills))
        total += pill->sizeHint().width() + (total > 0 ? gap : 0);
    // At least as wide as the viewport, so that a short row still begins at the right edge in a
    // right-to-left layout: with 300 px of room, a first pill of 80 stands at 300 - 0 - 80 = 220.
    const int contentWidth = std::max(total, viewport()->width());
    _content->resize(contentWidth, StorePill::touchHeight);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    for (StorePill* pill : std::as_const(_pills)) {
        const int pillWidth = pill->sizeHint().width();
        const int at = rightToLeft ? contentWidth - x - pillWidth : x;
        pill->setGeometry(at, 0, pillWidth, StorePill::touchHeight);
        // setParent hid the pill, so it has to be shown again.
        pill->show();
        x += pillWidth + gap;
    }
}

} // namespace mivo
