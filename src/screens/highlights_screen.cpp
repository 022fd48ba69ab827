/*
 * Loads the learner's highlights and shows one of four bodies: loading, an error notice, an empty
 * card, or counts with the highlights grouped by book. Starting a load, a result and a failure
 * each change the stored state, raise `_version` and call `_render()`. That method compares
 * version and language with what was last shown and replaces the whole body when either differs.
 * `body()` picks the case from the stored state, and the builders for error, empty and content
 * record their widgets in guarded pointers. These are cleared before each build, so the accessors
 * describe the current body.
 */
#include "screens/highlights_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/highlights/highlight_book_header.h"
#include "screens/highlights/highlight_card.h"
#include "screens/highlights/highlight_groups.h"
#include "screens/reader/highlight_editor.h"
#include "services/core_api.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int refreshDiameter = 44;
constexpr int refreshGlyph = 22;
constexpr int figureSize = 44;
constexpr int emptyTitleSize = 28;
constexpr int sampleWidth = 44;
constexpr int sampleHeight = 12;
constexpr int sampleGap = 8;
constexpr qreal sampleRadius = 6;
constexpr qreal sampleOpacity = 0.35;
constexpr int groupGap = 28;
constexpr int headerGap = 14;
constexpr int cardGap = 10;

// The highlight colours side by side, faded, in the editor's order: the empty page's picture.
class ColorSamples : public QWidget {
public:
    explicit ColorSamples(QWidget* parent = nullptr)
        : QWidget(parent) {
        const int count = int(highlightColorNames().size());
        // One gap fewer than there are samples: three colours would give 3 * 44 + 2 * 8 = 148
        // pixels. The paint code relies on this exact width when it mirrors the row.
        setFixedSize(count * sampleWidth + (count - 1) * sampleGap, sampleHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QStringList& names = highlightColorNames();
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const int start = int(i) * (sampleWidth + sampleGap);
            // Right to left, the offset is measured from the right edge. In a row 148 wide the
            // first sample starts at 148 - 0 - 44 = 104 and the last, with start 104, at 0.
            const int x = rightToLeft ? width() - start - sampleWidth : start;
            painter.setBrush(mivoFaded(highlightColor(names.at(i)), sampleOpacity));
            painter.drawRoundedRect(QRectF(x, 0, sampleWidth, sampleHeight), sampleRadius,
                                    sampleRadius);
        }
    }
};

DirectedText* centred(const QString& text, const MivoTextStyle& style, QWidget* parent) {
    auto* shown = new DirectedText(text, style, parent);
    shown->setAlignment(Qt::AlignHCenter);
    return shown;
}

} // namespace

HighlightsScreen::HighlightsScreen(QWidget* parent)
    : QWidget(parent) {
    // The loading widget is just a first body; `_render()` replaces it before the constructor
    // ends. The options given here have no title yet, since `_applyFrame()` sets the translated
    // texts.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    // Created with an empty label, which `_applyFrame()` fills in and renews when the language
    // changes.
    _refresh = new MivoIconButton(MivoIcon::refresh, QString());
    _refresh->setDiameter(refreshDiameter);
    _refresh->setIconSize(refreshGlyph);
    connect(_refresh, &MivoPressable::tapped, this, &HighlightsScreen::_load);
    _frame->setActions({_refresh});

    // The first render always goes through, because `_shownVersion` starts at -1 and `_version` at
    // 0. The frame and the refresh button must exist by now, as rendering writes to both.
    rebuild();
    _load();
}

// The order of the tests decides: a stored failure wins over a held list, so a failed reload shows
// the notice even though `_highlights` still has a value. No value yet means loading, while a
// value with zero items means empty.
HighlightsScreen::Body HighlightsScreen::body() const {
    if (_error)
        return Body::error;
    if (!_highlights)
        return Body::loading;
    return _highlights->isEmpty() ? Body::empty : Body::content;
}

// The pointers turn null when their widgets are destroyed, so entries that are gone are left out
// and callers get no null. `headers()` and `cards()` work the same way.
QList<DirectedText*> HighlightsScreen::figures() const {
    QList<DirectedText*> shown;
    for (const QPointer<DirectedText>& figure : _figures) {
        if (figure)
            shown << figure;
    }
    return shown;
}

QList<HighlightBookHeader*> HighlightsScreen::headers() const {
    QList<HighlightBookHeader*> shown;
    for (const QPointer<HighlightBookHeader>& header : _headers) {
        if (header)
            shown << header;
    }
    return shown;
}

QList<HighlightCard*> HighlightsScreen::cards() const {
    QList<HighlightCard*> shown;
    for (const QPointer<HighlightCard>& card : _cards) {
        if (card)
            shown << card;
    }
    return shown;
}

void HighlightsScreen::rebuild() {
    // The page follows the session and the address; what it shows changes only with its own
    // state and the language.
    SessionScope::of(this);
    MivoNav::of(this);
    _render();
}

void HighlightsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event can arrive while the base class is still being constructed or before the frame is
    // made, hence the check of `_frame`. If the language code is in fact unchanged, `_render()`
    // returns early.
    if (event->type() == QEvent::LocaleChange && _frame)
        _render();
}

void HighlightsScreen::_load() {
    // A list already held stays on screen while the request runs.
    _error = nullptr;
    // Takes `_render()` past its early return. With the error just cleared, a retry brings a held
    // list back at once, or the loading body when no load has succeeded yet.
    ++_version;
    _render();
    runFor(
        this, SessionScope::read(this).api().allAnnotations(),
        [](HighlightsScreen& screen, QList<BookAnnotation> highlights) {
            screen._applyList(std::move(highlights));
        },
        [](HighlightsScreen& screen, std::exception_ptr failure) {
            screen._applyFailure(std::move(failure));
        });
}

void HighlightsScreen::_applyList(QList<BookAnnotation> highlights) {
    // Replaces the held list whole; nothing is merged, so a highlight absent from the new answer
    // leaves the page.
    _highlights = std::move(highlights);
    ++_version;
    _render();
}

void HighlightsScreen::_applyFailure(std::exception_ptr failure) {
    // A held list stays in memory, hidden behind the notice.
    _error = std::move(failure);
    ++_version;
    _render();
}

void HighlightsScreen::_open(const BookAnnotation& highlight) {
    MivoNav::read(this).go(highlightReadLink(highlight));
}

void HighlightsScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = strings.text(QStringLiteral("highlightsAll"));
    options.largeTitle = true;
    options.showBack = true;
    _frame->setOptions(options);
    _refresh->setLabel(strings.text(QStringLiteral("refresh")));
}

// Brings the page in line with the stored state, or does nothing when version and language both
// match the last render. This makes it cheap to call from `rebuild()`, but it also means a change
// of state stays invisible unless `_version` was raised first.
void HighlightsScreen::_render() {
    const QString language = AppStrings::of(this).languageCode();
    if (_shownVersion == _version && _shownLanguage == language)
        return;
    // Must run before `_shownLanguage` is overwritten below, or the title and the refresh label
    // would keep the old language.
    if (_shownLanguage != language)
        _applyFrame();
    // A list shown again keeps the place the learner scrolled to.
    const bool wasContent = !_cards.isEmpty();
    // Both the old cards and the old scroll position have to be read before `_forgetParts()` drops
    // the pointers to them.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    _shownVersion = _version;
    _shownLanguage = language;
    // The content builder appends to the lists of figures, headers and cards and takes an empty
    // `_cards` as the sign of the first card, so it has to start from cleared lists.
    _forgetParts();

    QWidget* content = nullptr;
    switch (body()) {
    case Body::error:
        content = _errorBody();
        break;
    case Body::loading:
        content = MivoLoading::holdingTheKeyboard();
        break;
    case Body::empty:
        content = _emptyBody();
        break;
    case Body::content:
        content = _contentBody();
        break;
    }
    MivoScrollView* view = mivoScrollPage(new MivoColumn(content, columnWidth));
    _scroll = view;
    _frame->setBody(view);
    // The position carries over only from one content body directly to another; after a loading,
    // error or empty body the list starts at the top.
    if (wasContent && !_cards.isEmpty() && scrolled > 0) {
        // The new view has not been laid out yet, and a scroll bar clamps its value to its current
        // range, so setting the position now could end at 0. The zero timer waits for the event
        // loop, and the guarded pointer covers a view replaced in the meantime. If the new list is
        // shorter, the value is clamped to its end.
        QTimer::singleShot(0, view, [view = QPointer<MivoScrollView>(view), scrolled] {
            if (view)
                view->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Drops the references without deleting a widget; the old body is still in the frame at this point
// and is replaced by the later `setBody()`.
void HighlightsScreen::_forgetParts() {
    _scroll.clear();
    _notice.clear();
    _retry.clear();
    _empty.clear();
    _goRead.clear();
    _samples.clear();
    _figures.clear();
    _headers.clear();
    _cards.clear();
}

// Expects `_error` to be set, which `body()` ensures by choosing this case. The retry link runs
// the same `_load()` as the refresh button.
QWidget* HighlightsScreen::_errorBody() {
    const AppStrings strings = AppStrings::of(this);
    auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
    connect(link, &MivoPressable::tapped, this, &HighlightsScreen::_load);
    _retry = link;
    _notice = new MivoNotice(MivoIcon::cloudOff, strings.error(_error), true, link);
    return _notice;
}

// The contents are built in a plain widget first and wrapped in the card at the end, so `_empty`
// is the card while `_samples` and `_goRead` lie inside it.
QWidget* HighlightsScreen::_emptyBody() {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(8, 20, 8, 12);
    column->setSpacing(0);
    _samples = new ColorSamples(inside);
    column->addWidget(_samples, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    auto* title = centred(strings.text(QStringLiteral("highlightsAll")),
                          mivoDisplay(this, emptyTitleSize), inside);
    title->setHeading(true);
    column->addWidget(title);
    column->addSpacing(8);
    column->addWidget(centred(strings.text(QStringLiteral("highlightsAllEmpty")),
                              MivoText::body().withColor(MivoColors::muted), inside));
    column->addSpacing(24);
    auto* goRead = new MivoButton(strings.text(QStringLiteral("highlightsGoRead")),
                                  MivoButtonKind::primary, inside);
    goRead->setIcon(MivoIcon::book);
    connect(goRead, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::library()); });
    column->addWidget(goRead, 0, Qt::AlignHCenter);
    _goRead = goRead;
    mivoSetEntry(goRead);
    _empty = new MivoCard(inside);
    return _empty;
}

// Reads `_highlights` without a check, so it may run only for `Body::content`, where the list
// exists and has at least one item.
QWidget* HighlightsScreen::_contentBody() {
    const AppStrings strings = AppStrings::of(this);
    const QList<BookAnnotation>& highlights = *_highlights;
    const HighlightCounts counts = countHighlights(highlights);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* figures = new QHBoxLayout;
    figures->setContentsMargins(0, 8, 0, 8);
    figures->setSpacing(12);
    // Adds a number above its caption. Only the number goes into `_figures`, so `figures()`
    // returns them in the order of the three calls below. The equal stretch of 1 shares out the
    // row's width.
    const auto addFigure = [&](int number, const QString& label) {
        auto* figure = new QVBoxLayout;
        figure->setSpacing(0);
        auto* value = centred(strings.number(number), mivoDisplay(this, figureSize), content);
        figure->addWidget(value);
        figure->addWidget(centred(label, MivoText::caption(), content));
        figures->addLayout(figure, 1);
        _figures << value;
    };
    addFigure(counts.highlights, strings.text(QStringLiteral("highlightsStatHighlights")));
    addFigure(counts.notes, strings.text(QStringLiteral("highlightsStatNotes")));
    addFigure(counts.books, strings.text(QStringLiteral("highlightsStatBooks")));
    column->addLayout(figures);

    CoreApi& api = SessionScope::read(this).api();
    // The vertical rhythm of a group with three highlights is 28, header, 14, card, 10, card, 10,
    // card. The group gap also comes before the first group, separating it from the counts.
    for (const HighlightGroup& group : groupHighlights(highlights)) {
        column->addSpacing(groupGap);
        // The book as its first highlight names it.
        const BookAnnotation& first = group.highlights.first();
        // Every group holds at least one highlight, because `groupHighlights()` adds one right
        // after creating it, so `first()` has an element to return. An empty cover address stays
        // empty instead of being resolved.
        auto* header = new HighlightBookHeader(
            {.title = first.bookTitle(),
             .coverUrl = first.coverUrl().isEmpty() ? QString() : api.resolve(first.coverUrl()),
             .count = int(group.highlights.size()),
             .images = &api.images()},
            strings, content);
        column->addWidget(header);
        _headers << header;
        column->addSpacing(headerGap);
        for (qsizetype i = 0; i < group.highlights.size(); ++i) {
            if (i > 0)
                column->addSpacing(cardGap);
            auto* card = new HighlightCard(group.highlights.at(i), content);
            // The highlight is read from the card at the time of the tap. The groups are
            // temporaries of this method and no longer exist by then, so a reference to `group`
            // must not be captured.
            connect(card, &MivoPressable::tapped, this, [this, card] { _open(card->highlight()); });
            // The page's entry: the first highlight.
            if (_cards.isEmpty())
                mivoSetEntry(card);
            column->addWidget(card);
            _cards << card;
        }
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    return content;
}

} // namespace mivo
