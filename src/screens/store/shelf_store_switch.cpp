/*
 * Builds the shelf and store switch from two child segments over a painted box. The constructor's
 * flag marks one segment as current for good: a tap on the other only replaces the address, and
 * nothing here moves the mark. _place() sets the segments' geometry by hand, without a layout, and
 * therefore runs on each resize and each change of layout direction.
 */
#include "screens/store/shelf_store_switch.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "screens/store/store_colors.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal boxRadius = 16;
constexpr qreal segmentRadius = 12;

MivoTextStyle segmentStyle(const QColor& color) {
    return MivoText::small().withWeight(QFont::Bold).withColor(color);
}

// One segment: raised and bright while current (and then it takes no taps), muted otherwise
// and bright under the pointer.
class Segment : public MivoPressable {
public:
    Segment(const QString& label, bool current, QWidget* parent)
        : MivoPressable(parent)
        , _current(current) {
        setLabel(label);
        setBorderRadius(MivoCorners::all(segmentRadius));
        // Assistive tools are told of a tab and whether it is selected, since the raised look
        // alone says nothing to them.
        setAccessibleRole(QAccessible::PageTab);
        setSelectedMark(current);
    }

    // Colour does not affect the width, so either of the two text colours would do for measuring.
    qreal naturalWidth() const { return _row(StoreColors::switchText).naturalWidth(); }

protected:
    bool acceptsTaps() const override { return !_current; }

    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the current segment fills its background; the other leaves the parent's box showing
        // through.
        if (_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(StoreColors::switchSelected);
            painter.drawRoundedRect(QRectF(rect()), segmentRadius, segmentRadius);
        }
        const QColor color =
            _current || state.hovered ? StoreColors::switchSelectedText : StoreColors::switchText;
        _row(color).paint(painter, QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignHCenter);
    }

private:
    MivoLabelRow _row(const QColor& color) const {
        return MivoLabelRow(label(), segmentStyle(color), layoutDirection());
    }

    bool _current;
};

} // namespace

ShelfStoreSwitch::ShelfStoreSwitch(bool store, QWidget* parent)
    : QWidget(parent) {
    const AppStrings strings = AppStrings::of(this);
    _shelf = new Segment(strings.text(QStringLiteral("shelfTab")), !store, this);
    _store = new Segment(strings.text(QStringLiteral("storeTab")), store, this);
    connect(_shelf, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).replace(MivoLinks::library()); });
    connect(_store, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).replace(MivoLinks::store()); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(segmentHeight + 2 * padding);
}

QSize ShelfStoreSwitch::sizeHint() const {
    // The members are kept as MivoPressable because Segment is local to this file. The casts hold
    // as long as the constructor makes both of them as Segment.
    const qreal widest = std::max(static_cast<Segment*>(_shelf)->naturalWidth(),
                                  static_cast<Segment*>(_store)->naturalWidth());
    // Both halves get the width of the wider label, so that neither is cramped. With a widest
    // label of 60 this asks for 2 * (60 + 40) + 8 = 208 by 48.
    return {int(std::ceil(2 * (widest + 40) + 2 * padding)), segmentHeight + 2 * padding};
}

QList<QWidget*> ShelfStoreSwitch::focusParts() const {
    return {_shelf, _store};
}

QSize ShelfStoreSwitch::minimumSizeHint() const {
    // A width of 0 lets a layout squeeze the switch below its hint; the height stays the fixed 48.
    return {0, segmentHeight + 2 * padding};
}

void ShelfStoreSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StoreColors::switchFill);
    // Only the box is painted here. The segments are child widgets, which Qt paints after their
    // parent and so on top of it.
    painter.drawRoundedRect(QRectF(rect()), boxRadius, boxRadius);
}

void ShelfStoreSwitch::resizeEvent(QResizeEvent*) {
    _place();
}

void ShelfStoreSwitch::changeEvent(QEvent* event) {
    // A change of direction need not change the size, so no resize event can be relied on to swap
    // the segments.
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
    QWidget::changeEvent(event);
}

void ShelfStoreSwitch::_place() {
    // The shelf first in reading order, then the store.
    const int inner = width() - 2 * padding;
    // The store segment takes what the halving leaves over, so no gap appears at an odd width: 301
    // gives an inner width of 293, split into 146 and 147.
    const int first = inner / 2;
    const QRect shelf(padding, padding, first, segmentHeight);
    const QRect store(padding + first, padding, inner - first, segmentHeight);
    // Mirroring runs across the whole widget, not the inner width. At 301 wide, right to left, the
    // shelf moves from x 4 to 301 - 4 - 146 = 151 and the store from 150 to 4.
    _shelf->setGeometry(mivoMirrored(shelf, rect(), layoutDirection()).toRect());
    _store->setGeometry(mivoMirrored(store, rect(), layoutDirection()).toRect());
}

} // namespace mivo
