/*
 * Shows a book cover in one of three ways: a plain surface while the picture loads, the picture
 * itself, or a cover made from title and author. setInputs is the one place that starts a load,
 * and the coroutine reports back through the loading flag and the picture, from which the next
 * paint chooses. An empty or unreadable download leaves the picture null, which leads to the made
 * cover without a separate error state.
 */
#include "ui/kit/mivo_book_cover.h"

#include "l10n/direction_of.h"
#include "services/network_image_loader.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_decoration_accessible.h"
#include "ui/language_look.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_corners.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal spineWidth = 7;
constexpr qreal padding = 10;
// Floating point like the line count it limits, since std::clamp needs one type for its three
// arguments.
constexpr qreal maxTitleLines = 6;

} // namespace

MivoBookCover::MivoBookCover(Inputs inputs, QWidget* parent)
    : QWidget(parent) {
    installAccessibleNode<MivoBookCover, MivoDecorationAccessible>();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the policy, layouts would not ask heightForWidth and the cover would
    // lose its proportions.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The stored inputs are still empty here, so a non-empty address counts as new and starts the
    // first load.
    setInputs(std::move(inputs));
}

QColor MivoBookCover::pastelFor(const QString& title, const QString& author) {
    const LanguageLook look = LanguageLook::of({title, author});
    if (look.name())
        return look.color();
    quint32 hash = 0;
    // Walks whole code points, not UTF-16 halves. "Ab" gives 65, then 65 * 31 + 98 = 2113. The
    // remainder at each step keeps the product far below the 32-bit limit, and an empty title
    // stays at 0, the first pastel.
    for (const char32_t codePoint : title.toUcs4())
        hash = (hash * 31 + codePoint) % 65536;
    const QList<QColor> pastels = LanguageLook::colors();
    return pastels[hash % pastels.size()];
}

void MivoBookCover::setInputs(Inputs inputs) {
    // Compared before the old inputs are overwritten. With an unchanged address, a new title or
    // size keeps the picture, or the load under way.
    const bool newAddress = inputs.coverUrl != _inputs.coverUrl;
    _inputs = std::move(inputs);
    _pastel = pastelFor(_inputs.title, _inputs.author);
    if (newAddress) {
        _picture = QImage();
        // Set before the call, because the coroutine runs at once up to its first suspension and
        // may clear the flag itself if the bytes are ready.
        _loading = !_inputs.coverUrl.isEmpty() && _inputs.images;
        if (_loading) // ends by itself; applies only while still wanted
            _load(_inputs.images, QUrl(_inputs.coverUrl));
    }
    update();
}

// Both arguments are taken by value: the coroutine outlives the call that started it, and
// references could dangle after the wait.
QCoro::Task<> MivoBookCover::_load(QPointer<NetworkImageLoader> images, QUrl address) {
    // The widget may be deleted during the wait, so after it members are reached only through this
    // guarded pointer.
    const QPointer<MivoBookCover> self(this);
    const QByteArray bytes = co_await images->load(address);
    if (!self || QUrl(self->_inputs.coverUrl) != address)
        co_return; // gone, or showing another book by now
    self->_loading = false;
    self->_picture = QImage::fromData(bytes);
    self->update();
}

int MivoBookCover::heightForWidth(int width) const {
    // A width of 100 gives 133, rounded from 133.3.
    return int(std::round(width * 4 / 3.0));
}

QSize MivoBookCover::sizeHint() const {
    constexpr int width = 120;
    return {width, heightForWidth(width)};
}

void MivoBookCover::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(MivoCorners::all(_inputs.radius).path(bounds));
    if (_loading) {
        painter.fillRect(bounds, MivoColors::raised);
    } else if (!_picture.isNull()) {
        // The picture fills the cover, its overflow cut evenly on both sides.
        const QSizeF scaled =
            QSizeF(_picture.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        // On a cover of 120 by 160, a square picture grows to 160 by 160 and loses 20 on the left
        // and 20 on the right to the clip.
        painter.drawImage(
            QRectF(bounds.center() - QPointF(scaled.width(), scaled.height()) / 2, scaled),
            _picture);
    } else {
        _paintMade(painter);
    }
}

void MivoBookCover::setTitleTop(qreal top) {
    _titleTop = top;
    update();
}

void MivoBookCover::_paintMade(QPainter& painter) const {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    painter.fillRect(bounds, _pastel);
    QColor spine = MivoColors::onPastel;
    spine.setAlphaF(0.07);
    painter.fillRect(mivoMirrored(QRectF(0, 0, spineWidth, bounds.height()), bounds, direction),
                     spine);

    // Both texts stand at the start side of the title's direction, whatever the interface's.
    const Qt::LayoutDirection textDirection = directionOf(_inputs.title);
    // Leaves 17 on the spine's side and 10 on the others, then flips with the interface. A cover
    // of 120 by 160 has a text box of 93 by 140.
    QRectF text = mivoMirrored(bounds.adjusted(spineWidth + padding, padding, -padding, -padding),
                               bounds, direction);
    if (!_inputs.author.isEmpty()) {
        QColor muted = MivoColors::onPastel;
        muted.setAlphaF(0.7);
        MivoTextPainter author =
            MivoTextPainter::directed(_inputs.author, MivoText::caption().withColor(muted));
        author.setMaxLines(1);
        author.setEllipsis(true);
        const qreal height = MivoText::caption().lineBoxHeight();
        author.paintIn(painter, text.adjusted(0, text.height() - height, 0, 0),
                       Qt::AlignLeading | Qt::AlignTop, textDirection);
        // The author's line is taken off the bottom first, so a long title is cut before it can
        // run into the author.
        text.adjust(0, 0, 0, -height);
    }
    // The title can only be pushed down by this; the default of 0 leaves it at the padding.
    text.setTop(std::max(text.top(), _titleTop));
    // As many lines as the free height holds, at most six, broken only between words.
    const MivoTextStyle style = titleStyle(text.width());
    MivoTextPainter title = MivoTextPainter::directed(_inputs.title, style);
    title.setWholeWords(true);
    // At least one line is allowed even when the free height is less than a line. A height of 100
    // with lines of 22 gives 4.
    title.setMaxLines(
        int(std::clamp(std::floor(text.height() / style.lineBoxHeight()), 1.0, maxTitleLines)));
    title.setEllipsis(true);
    title.paintIn(painter, text, Qt::AlignLeading | Qt::AlignTop, textDirection);
}

MivoTextStyle MivoBookCover::titleStyle(qreal width) const {
    // A word longer than the width shrinks the title until it fits. Text sizes are not
    // exactly proportional (fonts come in whole pixels): a few rounds settle it.
    MivoTextStyle style = mivoDisplay(this, _inputs.titleSize, MivoColors::onPastel);
    for (int round = 0; round < 4 && width > 0; ++round) {
        const qreal widest = MivoTextPainter::directed(_inputs.title, style).widestWord();
        if (widest <= width)
            break;
        // For a width of 90, a widest word of 120 takes size 18 down to 13.5. The loop condition
        // keeps out a width of 0 or less, which leaves the size as given.
        style = style.withSize(style.size() * width / widest);
    }
    return style;
}

} // namespace mivo
