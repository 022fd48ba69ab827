/*
 * Places a single child in a centred column of limited width, without a QLayout. The page
 * therefore does a layout's work itself: it reports its size from the child, and places the child
 * anew on a resize, a layout request, a direction change or a new inner width.
 */
#include "ui/kit/mivo_page.h"

#include "ui/mivo_geometry.h"
#include "ui/mivo_wanted_size.h"

#include <QEvent>

namespace mivo {

MivoPage::MivoPage(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent)
    , _child(child)
    , _maxWidth(maxWidth) {
    child->setParent(this);
}

void MivoPage::setInnerWidth(std::optional<int> innerWidth) {
    _innerWidth = innerWidth;
    updateGeometry();
    // The page's own size may stay the same, and then no resize event would place the child.
    _place();
}

int MivoPage::_childHeight(int width) const {
    if (!_child)
        return 0;
    return _child->hasHeightForWidth() ? _child->heightForWidth(width)
                                       : mivoWantedSize(_child).height();
}

QRect MivoPage::_childRect(int width, int height) const {
    // With a width of 1000, a maximum of 600 and an inner width of 400, the column starts at 200;
    // the child starts at 200 left to right and at 400 right to left.
    const int column = std::min(width, _maxWidth);
    const QRectF page((width - column) / 2.0, 0, column, height);
    const int childWidth = _innerWidth ? std::min(*_innerWidth, column) : column;
    const bool fills = _child && (_child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
    const int childHeight = fills ? height : _childHeight(childWidth);
    return mivoPlaced(page, QSizeF(childWidth, childHeight), Qt::AlignLeading | Qt::AlignTop,
                      layoutDirection())
        .toRect();
}

QSize MivoPage::sizeHint() const {
    const QSize child = _child ? _child->sizeHint() : QSize();
    return {std::min(child.width(), _maxWidth), child.height()};
}

QSize MivoPage::minimumSizeHint() const {
    return _child ? QSize(0, _child->minimumSizeHint().height()) : QSize();
}

int MivoPage::heightForWidth(int width) const {
    const int column = std::min(width, _maxWidth);
    // Must limit the width as _childRect does, or the height reported would not fit the child as
    // placed.
    return _childHeight(_innerWidth ? std::min(*_innerWidth, column) : column);
}

void MivoPage::_place() {
    if (_child)
        _child->setGeometry(_childRect(width(), height()));
}

void MivoPage::resizeEvent(QResizeEvent* event) {
    _place();
    QWidget::resizeEvent(event);
}

bool MivoPage::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        _place();
    }
    return QWidget::event(event);
}

} // namespace mivo
