/*
 * Lays out one book as a column of cover, title, status words and, for a started book, a progress
 * bar. The optional progress fraction decides the rest: statusText() and the bar test it against
 * the same two limits, above zero for started and doneFrom for finished, so words and bar agree.
 * All of it is settled in the constructor.
 */
#include "screens/home/home_book_tile.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr int barHeight = 4;

// A missing value, zero and a negative one all count as not started, and so does NaN, which fails
// the comparison.
bool started(const std::optional<double>& progress) {
    return progress && *progress > 0;
}

} // namespace

HomeBookTile::HomeBookTile(const BookProgress& item, const std::optional<QString>& coverUrl,
                           QPointer<NetworkImageLoader> images, const AppStrings& strings,
                           QWidget* parent)
    : MivoPressable(parent)
    , _status(statusText(strings, item.progress()))
    , _cover(new MivoBookCover({.coverUrl = coverUrl.value_or(QString()),
                                .images = std::move(images),
                                .title = item.book().title(),
                                .author = item.book().author()})) {
    setLabel(item.book().title());
    setPressScale(1);
    setBorderRadius(MivoCorners::all(8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(_cover);
    auto* title = new DirectedText(
        item.book().title(), MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::text));
    title->setMaxLines(2);
    title->setEllipsis(true);
    layout->addWidget(title);
    layout->addWidget(new DirectedText(_status, MivoText::caption()));
    // This check also makes the dereferences below valid, as it is false for a missing value.
    if (started(item.progress())) {
        _bar = new MivoProgressBar(*item.progress(), barHeight);
        _bar->setFillColor(*item.progress() >= doneFrom ? MivoColors::teal : MivoColors::blueLight);
        _bar->setTrackColor(MivoColors::raised);
        layout->addWidget(_bar);
    }
    layout->addStretch(1);
    // Runs after the last child is added, so that mouse events on any of them reach the tile
    // itself.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

int HomeBookTile::percentOf(const std::optional<double>& progress) {
    if (!progress || !std::isfinite(*progress))
        return 0;
    // 0.456 gives 46, and 5.0 is cut to 2.0 and gives 200. The clamp keeps the product well inside
    // int; NaN has to be turned away earlier, since a clamp lets it through.
    return int(std::lround(std::clamp(*progress, -1.0, 2.0) * 100));
}

QString HomeBookTile::statusText(const AppStrings& strings, const std::optional<double>& progress) {
    // Finished is tested first because such a book is also started. 0.98 reads as done, while
    // 0.979 still reads as 98 per cent.
    if (progress && *progress >= doneFrom)
        return strings.text(QStringLiteral("homeBookDone"));
    if (!started(progress))
        return strings.text(QStringLiteral("homeBookNew"));
    return strings.text(QStringLiteral("homeBookRead"), {{"n", percentOf(progress)}});
}

void HomeBookTile::paintContent(QPainter&, const MivoPressState&) {
    // The cover and the texts paint themselves.
}

} // namespace mivo
