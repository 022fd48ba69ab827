/*
 * Measures and paints a book's price as one to three pieces of text, rebuilt from the book at each
 * call instead of cached. A free book gives one piece, a paid one gives two, and a sale adds the
 * list price as the third. Size hints, wrapping and painting rely on that order: the first two
 * pieces share a line, and the third alone may drop below them. Painting counts x from the start
 * side and mirrors each box last.
 */
#include "screens/store/store_price.h"

#include "l10n/app_strings.h"
#include "l10n/store_texts.h"
#include "screens/store/store_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

// Between the price and the word "toman", and between them and the struck list price.
constexpr qreal wordGap = 4;
constexpr qreal listGap = 8;

// Shares the line box out in the ratio of ascent to descent: ascent 12 and descent 4 in a box of
// 24 put the baseline at 24 * 12 / 16 = 18. Only the ratio matters, so a scale applied to both
// metrics would cancel out.
qreal baselineOf(const MivoTextStyle& style) {
    const QFontMetricsF metrics(style.font());
    return metrics.ascent() * style.lineBoxHeight() / (metrics.ascent() + metrics.descent());
}

} // namespace

// One text of the price, laid out on one line.
struct StorePrice::Piece {
    QString text;
    MivoTextStyle style;
    qreal width;
    // Measured down from the top of the piece's own line box.
    qreal baseline;
    bool struck = false;
    // The gap before it on its line.
    qreal gap = 0;
};

StorePrice::StorePrice(const StoreBook& book, bool large, QWidget* parent)
    : QWidget(parent)
    , _book(book)
    , _large(large) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<StorePrice::Piece> StorePrice::_pieces() const {
    const AppStrings strings = AppStrings::of(this);
    QList<Piece> pieces;
    const auto add = [&pieces, this](QString text, MivoTextStyle style, qreal gap, bool struck) {
        MivoTextPainter painter(text, style, layoutDirection());
        painter.setMaxLines(1);
        const qreal width = painter.layout(1e6).width();
        const qreal baseline = baselineOf(style);
        // Width and baseline are worked out beforehand because the text and style are moved from
        // here, and a braced list is evaluated left to right.
        pieces.append({std::move(text), std::move(style), width, baseline, struck, gap});
    };
    if (_book.free()) {
        const MivoTextStyle style =
            _large ? MivoText::heading().withSize(28) : MivoText::bodyStrong();
        add(strings.text(QStringLiteral("storeFreeTag")), style.withColor(StoreColors::salePrice),
            0, false);
        return pieces;
    }
    const QColor priceColor = _book.onSale() ? StoreColors::salePrice : StoreColors::price;
    add(tomanText(strings, _book.price()),
        (_large ? MivoText::heading().withSize(30) : MivoText::bodyStrong().withSize(16))
            .withColor(priceColor),
        0, false);
    add(strings.text(QStringLiteral("toman")), MivoText::caption().withSize(_large ? 14 : 12),
        wordGap, false);
    if (_book.onSale())
        add(tomanText(strings, _book.listPrice()),
            MivoText::caption().withSize(_large ? 15 : 12).withColor(StoreColors::listPrice),
            listGap, true);
    return pieces;
}

QStringList StorePrice::texts() const {
    QStringList texts;
    for (const Piece& piece : _pieces())
        texts.append(piece.text);
    return texts;
}

// Pieces of 60, 30 and 40 with gaps 0, 4 and 8 total 142: they fit on one line at 142 and wrap at
// 141. With fewer than three pieces there is nothing to move down, however short the width.
bool StorePrice::wrapsAt(int width) const {
    const QList<Piece> pieces = _pieces();
    if (pieces.size() < 3)
        return false;
    qreal total = 0;
    for (const Piece& piece : pieces)
        total += piece.gap + piece.width;
    return total > width;
}

QSize StorePrice::sizeHint() const {
    qreal width = 0;
    for (const Piece& piece : _pieces())
        width += piece.gap + piece.width;
    // The height is asked for at the rounded-up width, at which the pieces fit on one line.
    return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

QSize StorePrice::minimumSizeHint() const {
    qreal widest = 0;
    qreal first = 0;
    const QList<Piece> pieces = _pieces();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i < 2)
            first += pieces[i].gap + pieces[i].width;
        else
            widest = std::max(widest, pieces[i].width);
    }
    // The narrowest width that still works once wrapped: the first two pieces together or the list
    // price alone, whichever is wider. The list price counts without its gap, since it then starts
    // its own line.
    const int width = int(std::ceil(std::max(first, widest)));
    return {width, heightForWidth(width)};
}

int StorePrice::heightForWidth(int width) const {
    const QList<Piece> pieces = _pieces();
    qreal above = 0;
    qreal below = 0;
    // Room above and below the shared baseline is maximised separately, as the two can come from
    // different pieces: baselines 18 in a box of 24 and 12 in a box of 20 need 18 + 8 = 26, more
    // than either box.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, pieces.size()); ++i) {
        above = std::max(above, pieces[i].baseline);
        below = std::max(below, pieces[i].style.lineBoxHeight() - pieces[i].baseline);
    }
    if (pieces.size() < 3)
        return int(std::ceil(above + below));
    const Piece& list = pieces[2];
    // On its own line the list price adds its whole box; otherwise it only stretches the shared
    // line where it reaches further.
    if (wrapsAt(width))
        return int(std::ceil(above + below + list.style.lineBoxHeight()));
    above = std::max(above, list.baseline);
    below = std::max(below, list.style.lineBoxHeight() - list.baseline);
    return int(std::ceil(above + below));
}

void StorePrice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Piece> pieces = _pieces();
    const bool wraps = wrapsAt(width());
    // The baseline of the first line: the deepest ascent of the texts on it.
    qreal baseline = 0;
    qreal firstLineHeight = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i >= 2 && wraps)
            break;
        baseline = std::max(baseline, pieces[i].baseline);
    }
    // A second pass, because the height below depends on the final baseline. It gives the same
    // first line as heightForWidth does before rounding.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i >= 2 && wraps)
            break;
        firstLineHeight = std::max(firstLineHeight,
                                   baseline + pieces[i].style.lineBoxHeight() - pieces[i].baseline);
    }
    const QRectF bounds(rect());
    qreal x = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        // Lowers a piece with a shallower baseline onto the shared one: 18 - 12 = 6 px down.
        qreal top = baseline - piece.baseline;
        if (i == 2 && wraps) {
            x = 0;
            top = firstLineHeight;
        } else {
            x += piece.gap;
        }
        const QRectF logical(x, top, piece.width, piece.style.lineBoxHeight());
        // In a right-to-left layout a piece 60 wide at x = 0 in a widget of 200 lands at 140.
        const QRectF box = mivoMirrored(logical, bounds, layoutDirection());
        MivoTextPainter text(piece.text, piece.style, layoutDirection());
        text.setMaxLines(1);
        text.layout(1e6);
        text.paint(painter, box.topLeft());
        if (piece.struck) {
            const QFontMetricsF metrics(piece.style.font());
            // The strike runs half an x-height above the baseline. The font's metrics are
            // multiplied by the style's scale here to match the drawn size.
            const qreal middle =
                box.top() + piece.baseline - metrics.xHeight() * piece.style.fontScale() / 2;
            painter.setPen(QPen(StoreColors::listPrice, 1));
            painter.drawLine(QPointF(box.left(), middle), QPointF(box.right(), middle));
        }
        x += piece.width;
    }
}

} // namespace mivo
