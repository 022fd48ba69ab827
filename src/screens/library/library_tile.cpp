/*
 * Builds one tile of the shelf: a cover that acts as a button, with text lines below it. The
 * button stacks three child widgets, the cover, the progress bar and a veil on top, and turns
 * changes of its press state into a new target for the animated opacity that the veil reads when
 * it paints. The tile takes status and percentage from the shelf functions, so its bar, status
 * line and colours follow the same limits. Heights depend on the width, and both classes pass that
 * question down, the button to its cover and the tile to its layout.
 */
#include "screens/library/library_tile.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal buttonRadius = 16;
constexpr qreal coverRadius = 14;
constexpr qreal coverTitleSize = 15;
constexpr qreal dimmedOpacity = 0.88;
constexpr int barHeight = 5;
constexpr int barInset = 8;
constexpr qreal barTrackOpacity = 0.55;
constexpr int preferredWidth = 160;

} // namespace

// The app's background laid over the cover at the share the cover fades by: the cover then
// shows as if painted at that opacity on the page.
class LibraryCoverButton::Veil : public QWidget {
public:
    // The veil covers the whole button, so it must let the mouse through or the button would get
    // no hover and no taps.
    Veil(LibraryCoverButton* owner)
        : QWidget(owner)
        , _owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // At the dimmed opacity of 0.88 the share is 0.12; at 1 it is 0 and nothing is painted.
        const qreal share = 1 - _owner->coverOpacity();
        if (share <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mivoFaded(MivoColors::ink, share));
        painter.drawRoundedRect(QRectF(rect()), coverRadius, coverRadius);
    }

private:
    LibraryCoverButton* _owner;
};

// _dim is built on the veil, so _veil has to stay declared before _dim in the class: members are
// initialised in the order of their declaration.
LibraryCoverButton::LibraryCoverButton(const BookProgress& entry,
                                       const std::optional<QString>& coverUrl,
                                       QPointer<NetworkImageLoader> images, QWidget* parent)
    : MivoPressable(parent)
    , _readable(libraryReadable(entry.book()))
    , _cover(new MivoBookCover({.coverUrl = coverUrl.value_or(QString()),
                                .images = std::move(images),
                                .title = entry.book().title(),
                                .author = entry.book().author(),
                                .radius = coverRadius,
                                .titleSize = coverTitleSize},
                               this))
    , _veil(new Veil(this))
    , _dim(new MivoAnimatedValue(_veil, 1.0)) {
    setLabel(entry.book().title());
    setPressScale(1);
    setBorderRadius(MivoCorners::all(buttonRadius));
    // Without the flag in the policy a layout would not ask heightForWidth, and the cover would
    // lose its proportions.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    const std::optional<double>& progress = entry.progress();
    // NaN fails this test as well, so a bar exists exactly when libraryStatusOf gives reading or
    // done.
    if (progress && *progress > 0) {
        _bar = new MivoProgressBar(*progress, barHeight, this);
        _bar->setFillColor(libraryStatusOf(progress) == LibraryStatus::done
                               ? MivoColors::teal
                               : MivoColors::blueLight);
        _bar->setTrackColor(mivoFaded(MivoColors::ink, barTrackOpacity));
        _bar->setLabel(entry.book().title());
        _bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _veil->raise();
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _dim->setTarget(state.active() ? dimmedOpacity : 1.0);
    });
}

qreal LibraryCoverButton::coverOpacity() const {
    return _dim->value<qreal>();
}

int LibraryCoverButton::heightForWidth(int width) const {
    return _cover->heightForWidth(width);
}

QSize LibraryCoverButton::sizeHint() const {
    return {preferredWidth, heightForWidth(preferredWidth)};
}

void LibraryCoverButton::paintContent(QPainter&, const MivoPressState&) {
    // The cover, the veil and the bar paint themselves.
}

void LibraryCoverButton::resizeEvent(QResizeEvent* event) {
    MivoPressable::resizeEvent(event);
    _cover->setGeometry(rect());
    _veil->setGeometry(rect());
    if (_bar) {
        // At a width of 160 the bar is 144 wide and starts 13 px above the bottom edge. Below 16
        // the subtraction would go negative, so it stops at 0.
        const int width = std::max(0, this->width() - 2 * barInset);
        _bar->setBarWidth(width);
        _bar->setGeometry(barInset, height() - barInset - barHeight, width, barHeight);
        _bar->raise();
    }
    // The veil goes up last, above the bar just raised, so the bar dims together with the cover.
    _veil->raise();
}

LibraryTile::LibraryTile(const BookProgress& entry, const std::optional<QString>& coverUrl,
                         QPointer<NetworkImageLoader> images, const AppStrings& strings,
                         QWidget* parent)
    : QWidget(parent)
    , _bookId(entry.book().id())
    , _button(new LibraryCoverButton(entry, coverUrl, std::move(images))) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_button);
    // Comes on top of the layout's spacing of 4, so the title stands 10 px below the cover.
    layout->addSpacing(6);
    const LibraryBook& book = entry.book();
    auto* title = new DirectedText(book.title(), MivoText::body().withWeight(QFont::Bold), this);
    title->setMaxLines(2);
    title->setEllipsis(true);
    layout->addWidget(title);
    // A book without an author gets no empty line here; the lines below move up.
    if (!book.author().isEmpty()) {
        auto* author =
            new DirectedText(book.author(), MivoText::caption().withColor(MivoColors::muted), this);
        author->setMaxLines(1);
        author->setEllipsis(true);
        layout->addWidget(author);
    }
    // The same colours as the button's progress bar: teal when done, light blue while reading. A
    // fresh book keeps the muted colour and has no bar.
    QColor statusColor = MivoColors::muted;
    switch (libraryStatusOf(entry.progress())) {
    case LibraryStatus::done:
        statusColor = MivoColors::teal;
        break;
    case LibraryStatus::reading:
        statusColor = MivoColors::blueLight;
        break;
    default:
        break;
    }
    _status = new DirectedText(statusText(strings, entry),
                               MivoText::caption().withColor(statusColor), this);
    _status->setMaxLines(1);
    _status->setEllipsis(true);
    layout->addWidget(_status);
    const QString details = detailsText(strings, book);
    if (!details.isEmpty()) {
        _details = new DirectedText(details, MivoText::small().withColor(MivoColors::muted), this);
        _details->setMaxLines(1);
        _details->setEllipsis(true);
        layout->addWidget(_details);
    }
    // The signal passes a reference to the tile's own id, so a receiver must not delete the tile
    // before it is done with the id.
    connect(_button, &MivoPressable::tapped, this, [this] { emit opened(_bookId); });
}

QString LibraryTile::statusText(const AppStrings& strings, const BookProgress& entry) {
    switch (libraryStatusOf(entry.progress())) {
    case LibraryStatus::done:
        return strings.text(QStringLiteral("homeBookDone"));
    case LibraryStatus::reading:
        return strings.text(QStringLiteral("libraryPercentRead"),
                            {{"n", libraryPercent(entry.progress())}});
    // Only a fresh book is told apart by its formats: one that can't be opened gets the other
    // text, while one with progress shows its percentage or done either way.
    default:
        return strings.text(libraryReadable(entry.book()) ? QStringLiteral("homeBookNew")
                                                          : QStringLiteral("epubSoon"));
    }
}

QString LibraryTile::detailsText(const AppStrings& strings, const LibraryBook& book) {
    QStringList formats;
    for (const QString& format : book.formats()) {
        // An empty format is left out, as it would leave a stray dot in the joined line. For
        // example "pdf", "" and "epub" give "PDF · EPUB".
        if (!format.isEmpty())
            formats.append(format.toUpper());
    }
    // The formats keep their own order inside the line, which reads in the interface's.
    QStringList parts;
    if (!formats.isEmpty())
        parts.append(AppStrings::isolate(formats.join(QStringLiteral(" · "))));
    if (book.pageCount())
        parts.append(strings.text(QStringLiteral("libraryPages"), {{"n", *book.pageCount()}}));
    return parts.join(strings.separator());
}

int LibraryTile::heightForWidth(int width) const {
    // Asks the layout, since the title may take one or two lines depending on the width.
    return layout()->heightForWidth(width);
}

QSize LibraryTile::sizeHint() const {
    constexpr int width = preferredWidth;
    return {width, heightForWidth(width)};
}

} // namespace mivo
