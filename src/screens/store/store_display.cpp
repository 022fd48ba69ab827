/*
 * Turns a store book and the widget that shows it into what the store's elements need: badge,
 * cover inputs, content width and grid columns. No state is kept here; language, session and
 * window are found from the context widget, so it must already stand in its parent when these are
 * called. Cards and hero slides both get their covers through storeCover.
 */
#include "screens/store/store_display.h"

#include "app/mivo_layout.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/store/store_colors.h"
#include "services/core_api.h"
#include "services/network_image_loader.h"
#include "services/records/store_book.h"

#include <QWidget>

#include <algorithm>

namespace mivo {

QColor storeCategoryColor(const QString& key) {
    if (key == u"sky")
        return mivoArgb(0xFFD5DCF9);
    if (key == u"mint")
        return mivoArgb(0xFFD3E8DB);
    if (key == u"lilac")
        return mivoArgb(0xFFE4DAF6);
    if (key == u"rose")
        return mivoArgb(0xFFF5D6DE);
    return MivoColors::peach;
}

QList<StoreBadge> storeBadges(const AppStrings& strings, const StoreBook& book) {
    // The order decides: a new book at 20 percent off carries the discount, not the "new" tag.
    if (const int off = book.percentOff(); off >= 1)
        return {{strings.text(QStringLiteral("storeOff"), {{"n", off}}), StoreColors::dealFill,
                 StoreColors::dealText}};
    if (book.free())
        return {{strings.text(QStringLiteral("storeFreeTag")), StoreColors::dealFill,
                 StoreColors::dealText}};
    if (book.isNew())
        return {{strings.text(QStringLiteral("storeNewTag")), StoreColors::newFill,
                 StoreColors::newText}};
    return {};
}

QString languageOf(const QWidget* context) {
    return AppStrings::of(context).languageCode();
}

qreal storeContentWidth(const QWidget* context) {
    const int width = context->window()->width();
    return mivoIsWide(context) ? width - 290 : width;
}

MivoBookCover::Inputs storeCoverInputs(const QWidget* context, const StoreBook& book,
                                       qreal titleSize, qreal radius) {
    CoreApi& api = SessionScope::read(context).api();
    // An empty address is passed on as it is, not resolved against the server.
    return {.coverUrl = book.coverUrl().isEmpty() ? QString() : api.resolve(book.coverUrl()),
            .images = &api.images(),
            .title = book.titleFor(languageOf(context)),
            .author = book.author(),
            .radius = radius,
            .titleSize = titleSize};
}

MivoBookCover* storeCover(const QWidget* context, const StoreBook& book, qreal titleSize,
                          qreal radius) {
    return new MivoBookCover(storeCoverInputs(context, book, titleSize, radius));
}

QString cartCountText(const AppStrings& strings, int count) {
    return count > 99 ? QStringLiteral("99+") : strings.number(count);
}

// At 700 px: 5 columns with 4 gaps, (700 - 64) / 5 = 127 px a card, the odd pixel left over at the
// end. Below one gap's width the card width stops at 0 instead of turning negative.
StoreGridLayout StoreGridLayout::forWidth(int width) {
    const int columns = width >= 980 ? 6 : width >= 700 ? 5 : width >= 480 ? 4 : 2;
    return {columns, std::max(0, width - (columns - 1) * gap) / columns};
}

} // namespace mivo
