/*
 * Arranges cards in a wrapping grid whose column count comes from a function given by the owner.
 * All geometry is worked out in _arrange, which either only measures for heightForWidth and
 * sizeHint or also moves the cards, so both uses agree. Changes to the cards, the row gap, the
 * size, the layout direction or a child's layout lead back to it. Those that can alter the height
 * also call updateGeometry, so that a surrounding layout asks for the height again.
 */
#include "screens/home/course_grid.h"

#include "ui/kit/drop_later.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace mivo {

CourseGrid::CourseGrid(int gap, Columns columns, QWidget* parent)
    : QWidget(parent)
    , _gap(gap)
    , _rowGap(gap)
    , _columns(std::move(columns)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CourseGrid::setRowGap(int rowGap) {
    _rowGap = rowGap;
    updateGeometry();
    _arrange(width(), true);
}

int CourseGrid::myCoursesColumns(int width, int count) {
    return width >= 900 && count > 1 ? 2 : 1;
}

int CourseGrid::catalogueColumns(int width, int) {
    return width >= 700 ? 3 : width >= 340 ? 2 : 1;
}

void CourseGrid::setCards(const QList<QWidget*>& cards) {
    for (const QPointer<QWidget>& card : std::as_const(_cards))
        dropLater(card);
    _cards.clear();
    for (QWidget* card : cards) {
        card->setParent(this);
        card->show();
        _cards.append(card);
    }
    updateGeometry();
    // Placed at once: if the grid's own size stays the same, no resize event comes to place the
    // new cards.
    _arrange(width(), true);
}

QList<QWidget*> CourseGrid::cards() const {
    QList<QWidget*> cards;
    for (const QPointer<QWidget>& card : _cards) {
        if (card)
            cards.append(card);
    }
    return cards;
}

int CourseGrid::columns() const {
    return std::max(1, _columns(width(), int(cards().size())));
}

int CourseGrid::_arrange(int width, bool place) const {
    const QList<QWidget*> shown = cards();
    if (shown.isEmpty())
        return 0;
    // At least one column: zero would divide by zero below and keep the row loop from advancing.
    const int columns = std::max(1, _columns(width, int(shown.size())));
    // The fraction is kept for the x positions, so rounding does not add up across a row. With 701
    // px, three columns and a gap of 14, a card is 224.33 wide: the cells are 224 and start at 0,
    // 238 and 476.
    const qreal cardWidth = std::max(0.0, (width - (columns - 1) * _gap) / qreal(columns));
    const int cell = int(cardWidth);
    int y = 0;
    for (qsizetype rowStart = 0; rowStart < shown.size(); rowStart += columns) {
        const qsizetype rowEnd = std::min(shown.size(), rowStart + columns);
        int rowHeight = 0;
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            QWidget* card = shown[i];
            const int wanted =
                card->hasHeightForWidth() ? card->heightForWidth(cell) : card->sizeHint().height();
            // std::clamp needs its lower bound to be no greater than its upper one, hence the
            // inner max. A minimum height above the maximum wins.
            rowHeight = std::max(
                rowHeight, std::clamp(wanted, card->minimumHeight(),
                                      std::max(card->minimumHeight(), card->maximumHeight())));
        }
        if (place) {
            for (qsizetype i = rowStart; i < rowEnd; ++i) {
                const int x = int((i - rowStart) * (cardWidth + _gap));
                // visualRect mirrors only x within the width for right-to-left, so the bounds'
                // height of 1 has no effect.
                shown[i]->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1),
                                                         QRect(x, y, cell, rowHeight)));
            }
        }
        y += rowHeight + (rowEnd < shown.size() ? _rowGap : 0);
    }
    return y;
}

QSize CourseGrid::sizeHint() const {
    return {600, heightForWidth(600)};
}

int CourseGrid::heightForWidth(int width) const {
    return _arrange(width, false);
}

void CourseGrid::resizeEvent(QResizeEvent*) {
    _arrange(width(), true);
}

bool CourseGrid::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry(); // a card's height changed: so may the grid's
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        _arrange(width(), true);
    return QWidget::event(event);
}

} // namespace mivo
