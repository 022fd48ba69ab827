#include "screens/lesson/accent_bar_card.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal radius = 14;
constexpr int barWidth = 4;
// The child's distance from the bar, from the top and bottom, and from the end.
constexpr int afterBar = 12;
constexpr int vertical = 14;
constexpr int atEnd = 16;

} // namespace

AccentBarCard::AccentBarCard(QColor accent, QWidget* parent)
    : QWidget(parent)
    , _accent(accent) {
    auto* layout = new QVBoxLayout(this);
    // The start and end margins come out equal (bar and gap against the end's space), so they
    // need no mirroring.
    static_assert(barWidth + afterBar == atEnd);
    layout->setContentsMargins(barWidth + afterBar, vertical, atEnd, vertical);
    layout->setSpacing(0);
}

void AccentBarCard::setAccent(QColor accent) {
    _accent = accent;
    update();
}

void AccentBarCard::setChild(QWidget* child) {
    layout()->addWidget(child);
}

void AccentBarCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, MivoColors::surface);
    painter.setClipPath(shape);
    const QRectF bar =
        mivoMirrored(QRectF(0, 0, barWidth, height()), QRectF(rect()), layoutDirection());
    painter.fillRect(bar, _accent);
}

} // namespace mivo
