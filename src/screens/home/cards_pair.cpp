/*
 * Lays its cards out by hand, without a QLayout. One pass, _arrange, works out the geometry for a
 * width; heightForWidth and sizeHint run it only to measure, while resizes, layout requests and
 * direction changes run it to place the cards too. Sharing the pass keeps the reported height
 * equal to the placed one. Cards are held by QPointer, so one deleted elsewhere drops out at the
 * next pass.
 */
#include "screens/home/cards_pair.h"

#include "screens/home/home_columns.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace mivo {

CardsPair::CardsPair(const QList<QWidget*>& cards, QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* card : cards) {
        card->setParent(this);
        // setParent hides a widget, so each card must be shown again.
        card->show();
        _cards.append(card);
    }
}

QList<QWidget*> CardsPair::cards() const {
    QList<QWidget*> cards;
    for (const QPointer<QWidget>& card : _cards) {
        if (card)
            cards.append(card);
    }
    return cards;
}

bool CardsPair::_sideBySide(int width) const {
    return cards().size() == 2 && width >= sideBySideFrom;
}

int CardsPair::_arrange(int width, bool place) const {
    const QList<QWidget*> shown = cards();
    const QRect bounds(0, 0, width, 1);
    if (_sideBySide(width)) {
        // At 620 px each half is (620 - 16) / 2 = 302 and the second card starts at 318. At 621 px
        // the halves stay 302 and the odd pixel widens the gap.
        const int half = std::max(0, (width - gap) / 2);
        // Top-aligned: each card keeps its own height.
        const int first = homePartHeight(shown[0], half);
        const int second = homePartHeight(shown[1], half);
        if (place) {
            shown[0]->setGeometry(
                QStyle::visualRect(layoutDirection(), bounds, QRect(0, 0, half, first)));
            shown[1]->setGeometry(QStyle::visualRect(layoutDirection(), bounds,
                                                     QRect(width - half, 0, half, second)));
        }
        return std::max(first, second);
    }
    int y = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int height = homePartHeight(shown[i], width);
        if (place)
            shown[i]->setGeometry(0, y, width, height);
        // The gap goes only between cards, so none is counted after the last one.
        y += height + (i + 1 < shown.size() ? gap : 0);
    }
    return y;
}

QSize CardsPair::sizeHint() const {
    return {sideBySideFrom, heightForWidth(sideBySideFrom)};
}

int CardsPair::heightForWidth(int width) const {
    return _arrange(width, false);
}

void CardsPair::resizeEvent(QResizeEvent*) {
    _arrange(width(), true);
}

bool CardsPair::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        _arrange(width(), true);
    return QWidget::event(event);
}

} // namespace mivo
