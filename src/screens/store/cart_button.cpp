/*
 * Draws the cart's count as a badge over the icon button and opens the cart on a tap. rebuild()
 * reads the store and keeps the finished text in _count; countRect() and paintContent() work from
 * that text, so painting does not ask the store. The constructor ends with rebuild(), which gives
 * the first paint its colour and count.
 */
#include "screens/store/cart_button.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "screens/store/store_colors.h"
#include "screens/store/store_display.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <algorithm>

namespace mivo {

namespace {

constexpr qreal countHeight = 18;
constexpr qreal countTop = 2;
constexpr qreal countPadding = 5;

MivoTextStyle countStyle() {
    return MivoText::caption()
        .withSize(11)
        .withLineHeight(1.2)
        .withWeight(QFont::ExtraBold)
        .withColor(StoreColors::dealText);
}

} // namespace

CartButton::CartButton(QWidget* parent)
    : MivoIconButton(MivoIcon::shoppingCartPlus, QString(), parent) {
    setLabel(AppStrings::of(this).text(QStringLiteral("cartTitle")));
    setDiameter(44);
    setIconSize(22);
    StoreScope::of(this);
    connect(this, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::cart()); });
    rebuild();
}

void CartButton::rebuild() {
    const int count = StoreScope::read(this).cartCount();
    setIconColor(count >= 1 ? StoreColors::cartFull : StoreColors::cartEmpty);
    // An empty text means no badge: countRect() and paintContent() both test for it, so a count of
    // zero must not become "0" here.
    _count = count > 0 ? cartCountText(AppStrings::of(this), count) : QString();
    update();
}

QRectF CartButton::countRect() const {
    if (_count.isEmpty())
        return {};
    MivoTextPainter text(_count, countStyle(), layoutDirection());
    text.setMaxLines(1);
    // Laid out far wider than it needs, the text is measured on one line. A text 6 wide gives 6 +
    // 10 = 16, raised to 18, a circle; one 20 wide gives a pill of 30.
    const qreal width = std::max(countHeight, text.layout(1e6).width() + 2 * countPadding);
    const QRectF logical(rect().width() - width, countTop, width, countHeight);
    return mivoMirrored(logical, QRectF(rect()), layoutDirection());
}

void CartButton::paintContent(QPainter& painter, const MivoPressState& state) {
    // The icon goes first, so that the badge lies on top of it.
    MivoIconButton::paintContent(painter, state);
    if (_count.isEmpty())
        return;
    const QRectF box = countRect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StoreColors::dealFill);
    painter.drawRoundedRect(box, countHeight / 2, countHeight / 2);
    MivoTextPainter text(_count, countStyle(), layoutDirection());
    text.setMaxLines(1);
    text.paintIn(painter, box, Qt::AlignHCenter | Qt::AlignVCenter, layoutDirection());
}

} // namespace mivo
