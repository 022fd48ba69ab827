/*
 * Shows the destinations as equal tabs in a centred row over a tinted strip. rebuild() syncs the
 * items with the session and the current destination, then _place() sets their geometry by hand,
 * as no layout manages them. A resize or a change of layout direction needs _place() alone.
 */
#include "app/mivo_tab_bar.h"

#include "app/mivo_destination.h"
#include "app/mivo_tab_item.h"
#include "app/session_scope.h"
#include "ui/mivo_colors.h"

#include <QEvent>
#include <QPainter>

namespace mivo {

namespace {

constexpr int rowWidth = 520;
const QColor tint = mivoFaded(MivoColors::field, 0.86);

} // namespace

MivoTabBar::MivoTabBar(QWidget* parent)
    : QWidget(parent) {
    rebuild();
}

void MivoTabBar::setDest(std::optional<MivoDest> dest) {
    if (dest == _dest)
        return;
    _dest = dest;
    rebuild();
}

QList<MivoTabItem*> MivoTabBar::items() const {
    QList<MivoTabItem*> list;
    for (const auto& [dest, item] : _items)
        list.append(item);
    return list;
}

void MivoTabBar::rebuild() {
    mivoSyncDestinations(
        _items, mivoDestinations(SessionScope::of(this), false), AppStrings::of(this), _dest,
        [this](const MivoDestination& destination) {
            auto* item = new MivoTabItem(destination.icon, QString(), this);
            connect(item, &MivoPressable::tapped, this,
                    [this, path = destination.path] { mivoChooseDestination(this, path); });
            // A child added to a parent that is already on screen stays hidden until it is shown.
            item->show();
            return item;
        });
    _place();
}

void MivoTabBar::_place() {
    // Without items the share below would divide by zero.
    if (_items.isEmpty())
        return;
    const int row = std::min(width(), rowWidth);
    const qreal share = qreal(row) / _items.size();
    // Centres the row once the bar is wider than 520: at 800 it starts at (800 - 520) / 2 = 140.
    const qreal start = (width() - row) / 2.0;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        // Items run from the start side: the first one is rightmost right to left.
        const qsizetype at = layoutDirection() == Qt::LeftToRight ? i : _items.size() - 1 - i;
        // Both edges are cut to whole pixels by the same formula, so neighbours meet without a gap
        // or overlap. With 375 px and four items the share is 93.75 and the edges fall at 0, 93,
        // 187, 281 and 375.
        const int left = int(start + at * share);
        const int right = int(start + (at + 1) * share);
        _items[i].second->setGeometry(left, 0, right - left, barHeight);
    }
}

void MivoTabBar::paintEvent(QPaintEvent*) {
    // Nothing but the page background lies behind the bar, so the blur would show no change.
    QPainter painter(this);
    painter.fillRect(rect(), tint);
}

void MivoTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void MivoTabBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change of direction keeps the bar's size, so no resize would move the items to their
    // mirrored places.
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

} // namespace mivo
