/*
 * Stores past queries, lays out result excerpts with the query highlighted, and switches the
 * search panel's body between results and past queries. A submitted query goes out through the
 * owner's callbacks; the owner searches and passes the outcome to setInputs, which rebuilds the
 * body. The stored list is read when the panel is made and later replaced in memory by what add
 * returns. Measuring and painting an excerpt run the same layout function, so that a row reserves
 * the height it fills. Taps inside the body are queued, because the rebuild they lead to discards
 * the widget that was tapped.
 */
#include "screens/reader/reader_search.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSettings>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// The cut in layOut, the height it reports and the paint loop share this limit; if they differed,
// a row would reserve room for lines it does not draw, or draw past its edge.
constexpr int excerptLines = 3;
const QColor emphasisText = MivoColors::gold;
const QColor emphasisFill = MivoColors::warm;

// The font and the line box are used by the layout, the colour only by paintEvent through its pen:
// a text layout draws in the pen's colour wherever a format sets none.
MivoTextStyle excerptStyle() {
    return MivoText::small().withLineHeight(1.55).withColor(MivoColors::text);
}

// The excerpt laid out in at most 3 lines: cut at a word and ended with an ellipsis when longer.
struct ExcerptLayout {
    // The text as laid out, which is the shortened one once the excerpt had to be cut.
    QString text;
    // Can still hold more than three lines when the cutting gave up, so whoever draws it has to
    // cap the lines as paintEvent does.
    std::unique_ptr<QTextLayout> layout;
    // Counted in whole line boxes and capped at three, not taken from the natural height of the
    // glyphs.
    qreal height = 0;
};

// Lays out the whole text first and returns it if it fits. Otherwise it shortens the text, adds an
// ellipsis and lays it out afresh, since the ellipsis and the bold query can change where lines
// break. If the third line ends at character 120, the first cut keeps 119; should that still
// overflow with the third line now ending at 112, the next keeps 112 - 1 - 1 = 110.
ExcerptLayout layOut(const QString& text, const QString& query, Qt::LayoutDirection direction,
                     qreal width) {
    const MivoTextStyle style = excerptStyle();
    const qreal lineHeight = style.lineBoxHeight();
    QString shown = text;
    for (int attempt = 0;; ++attempt) {
        ExcerptLayout result{shown, std::make_unique<QTextLayout>(shown, style.font()), 0};
        QTextOption option;
        option.setTextDirection(direction);
        // A word wider than the line is broken inside instead of running out of the excerpt.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        result.layout->setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        // Searched in the shortened text, not in the full one, so that the ranges never point past
        // its end. A match that the cut went through is no longer marked.
        for (const auto& [start, length] : SearchExcerpt::emphasis(shown, query)) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setFontWeight(QFont::Bold);
            range.format.setForeground(emphasisText);
            range.format.setBackground(emphasisFill);
            formats.append(range);
        }
        // Set before the lines are made: bold text is wider, so the formats take part in the line
        // breaking.
        result.layout->setFormats(formats);
        result.layout->beginLayout();
        int lines = 0;
        int endOfThird = -1;
        for (;;) {
            QTextLine line = result.layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - line.height()) / 2));
            ++lines;
            // Remembers where the third line ends, yet goes on making lines, as only a fourth one
            // shows that the text is too long.
            if (lines == excerptLines)
                endOfThird = line.textStart() + line.textLength();
        }
        result.layout->endLayout();
        result.height = std::min(lines, excerptLines) * lineHeight;
        // Besides a text that fits, two cases stop the loop: more than 200 attempts, and a third
        // line ending so early that nothing is left to cut. Both return the layout as it is, with
        // the height still capped.
        if (lines <= excerptLines || attempt > 200 || endOfThird <= 1)
            return result;
        // Too long: cut into the third line a little further each time, then the ellipsis.
        const int keep = std::max(1, endOfThird - 1 - attempt);
        // Cuts from the full text each time, so ellipses do not pile up. Trimming first puts the
        // ellipsis directly on the last character kept.
        shown = text.left(keep).trimmed() + QChar(0x2026);
    }
}

} // namespace

// Keeps a reference to the settings, which must outlive this object and its copies. The key is
// fixed here, so a change of account needs a new object.
RecentSearches::RecentSearches(QSettings& preferences, QString accountId)
    : _preferences(preferences)
    , _key(keyFor(accountId)) {}

// The key under which lists are already stored: changing the prefix would leave them unread.
QString RecentSearches::keyFor(const QString& accountId) {
    return QStringLiteral("mivo-reader-recent-searches-") + accountId;
}

// Decides by the stored type and converts nothing, so a value held as a number gives an empty list
// and not its digits.
QStringList RecentSearches::load() const {
    // Lenient: a stored list of texts (a single text comes back as such), anything else is none.
    const QVariant stored = _preferences.value(_key);
    QStringList list;
    switch (stored.metaType().id()) {
    case QMetaType::QString:
        list = QStringList{stored.toString()};
        break;
    case QMetaType::QStringList:
        list = stored.toStringList();
        break;
    case QMetaType::QVariantList:
        for (const QVariant& entry : stored.toList()) {
            // One entry that is not a text rejects the whole list, not just that entry.
            if (entry.metaType().id() != QMetaType::QString)
                return {};
            list.append(entry.toString());
        }
        break;
    default:
        return {};
    }
    // A null QString equals an empty one, so both go. This comes before the cut to the limit, so
    // that blanks take no place from real queries.
    list.removeAll(QString());
    if (list.size() > limit)
        list = list.mid(0, limit);
    return list;
}

// The new spelling replaces the old one: with "Cat" and "dog" stored, adding "cat" gives "cat",
// "dog". A ninth query pushes out the last and oldest. The query is taken as it is; submit trims
// it and holds back short ones.
QStringList RecentSearches::add(const QString& query) {
    QStringList list{query};
    const QString lower = query.toLower();
    for (const QString& entry : load()) {
        if (entry.toLower() != lower)
            list.append(entry);
    }
    list = list.mid(0, limit);
    _save(list);
    return list;
}

void RecentSearches::clear() {
    _save({});
}

void RecentSearches::_save(const QStringList& list) {
    // An empty list is kept as a list, not as no value.
    _preferences.setValue(_key, QVariant::fromValue(list));
    // Writes at once instead of at the next turn of the event loop, so that the list survives an
    // abrupt end of the program.
    _preferences.sync();
}

// Takes the text as it is; clean is a separate step that is not run here.
SearchExcerpt::SearchExcerpt(QString text, QString query, Qt::LayoutDirection direction,
                             QWidget* parent)
    : QWidget(parent)
    , _text(std::move(text))
    , _query(std::move(query))
    , _direction(direction) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Presses pass through to the row underneath, which is the part that can be pressed.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The order matters: leaders are replaced first, the spaces left around them then collapse, and
// the no-break space comes last. "Chapter 1 . . . . . 12" becomes "Chapter 1 … 12", with the
// no-break space before the ellipsis.
QString SearchExcerpt::clean(const QString& text) {
    // Needs four marks in a row, with or without spaces between them, so the three dots that end a
    // sentence stay as written.
    static const QRegularExpression leaders(
        QStringLiteral("(?:\\s*[.\u00B7\u2026\u2022_]\\s*){4,}"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString result = text;
    result.replace(leaders, QStringLiteral(" \u2026 "));
    result.replace(spaces, QStringLiteral(" "));
    // An ellipsis keeps to the word before it, so that no line of the excerpt starts with one.
    result.replace(QStringLiteral(" \u2026"), QStringLiteral("\u00A0\u2026"));
    return result.trimmed();
}

// Matches are found in the lower-case copy but used as positions in the original, which holds only
// while both have the same length; a dotted capital I, for one, becomes two units. "Sea and sea"
// with " SEA " gives (0, 3) and (8, 3).
QList<QPair<int, int>> SearchExcerpt::emphasis(const QString& text, const QString& query) {
    const QString needle = query.trimmed().toLower();
    const QString haystack = text.toLower();
    QList<QPair<int, int>> found;
    if (needle.isEmpty() || haystack.size() != text.size())
        return found;
    qsizetype from = 0;
    while (from <= haystack.size()) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        found.append({int(at), int(needle.size())});
        // Goes on after the match, not one character later: "aa" in "aaa" is found once, at 0. The
        // needle is not empty here, so each turn moves forward.
        from = at + needle.size();
    }
    return found;
}

// Lays the text out anew on each call. The width is held to at least 1, and the height is rounded
// up so that three boxes of 21.7 reserve 66 and the last is not clipped.
int SearchExcerpt::heightForWidth(int width) const {
    return int(std::ceil(layOut(_text, _query, _direction, std::max(width, 1)).height));
}

QSize SearchExcerpt::sizeHint() const {
    return {240, heightForWidth(240)};
}

void SearchExcerpt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(excerptStyle().color());
    ExcerptLayout laid = layOut(_text, _query, _direction, width());
    // The lines carry their own vertical positions from layOut, so each one is drawn from the same
    // origin.
    for (int i = 0; i < std::min(laid.layout->lineCount(), excerptLines); ++i)
        laid.layout->lineAt(i).draw(&painter, QPointF(0, 0));
}

// One direction, given or read from the excerpt, goes to the row, the caption and the excerpt, so
// that both texts start at the same edge whatever the direction of the app.
SearchResultRow::SearchResultRow(const QString& excerpt, const QString& query, const QString& label,
                                 std::optional<Qt::LayoutDirection> direction, QWidget* parent)
    : MivoPressable(parent)
    , _direction(direction.value_or(directionOf(excerpt))) {
    setLabel(excerpt);
    setBorderRadius(MivoCorners::all(10));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setLayoutDirection(_direction);
    // Without a label no caption is made; _label stays null, and the height and the placing below
    // leave out its line and gap.
    if (!label.isEmpty()) {
        auto* caption =
            new DirectedText(label, MivoText::caption().withColor(MivoColors::muted), this);
        caption->setMaxLines(1);
        caption->setEllipsis(true);
        caption->setTextDirection(_direction);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        _label = caption;
    }
    _excerpt = new SearchExcerpt(excerpt, query, _direction, this);
}

// Adds up what resizeEvent places: 12 at each side, 10 above and below, 4 between caption and
// excerpt. At width 240 the texts get 216; a caption of 18 over an excerpt of 60 gives 20 + 60 +
// 18 + 4 = 102. Change the numbers in both methods together.
int SearchResultRow::heightForWidth(int width) const {
    const int inner = std::max(width - 24, 1);
    int height = 20 + _excerpt->heightForWidth(inner);
    if (_label)
        height += _label->heightForWidth(inner) + 4;
    return height;
}

QSize SearchResultRow::sizeHint() const {
    return {240, heightForWidth(240)};
}

// Places the children by hand, as the row has no layout. With a caption of 18 the excerpt starts
// at 10 + 18 + 4 = 32.
void SearchResultRow::resizeEvent(QResizeEvent* event) {
    MivoPressable::resizeEvent(event);
    const int inner = std::max(width() - 24, 1);
    int y = 10;
    if (_label) {
        const int h = _label->heightForWidth(inner);
        _label->setGeometry(12, y, inner, h);
        y += h + 4;
    }
    _excerpt->setGeometry(12, y, inner, _excerpt->heightForWidth(inner));
}

// Paints just the background of a hovered or pressed row; the texts are child widgets and draw
// themselves.
void SearchResultRow::paintContent(QPainter& painter, const MivoPressState& state) {
    if (!(state.hovered || state.pressed))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, MivoColors::hoveredEntry);
}

namespace {

// One recent search: the history glyph and the query on one line.
class RecentRow : public MivoPressable {
public:
    RecentRow(const QString& entry, QWidget* parent)
        : MivoPressable(parent) {
        setLabel(entry);
        setBorderRadius(MivoCorners::all(10));
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // Mirrors the row by hand. At width 300 the glyph is at 12 to 30 and the text at 40 to 288;
    // from right to left the glyph is at 270 to 288 and the text at 12 to 260. The gap of 10 and
    // the margins of 12 stay the same.
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        if (state.hovered || state.pressed) {
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()), 10, 10);
            painter.fillPath(box, MivoColors::hoveredEntry);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon =
            rtl ? QRectF(width() - 12 - 18, 0, 18, height()) : QRectF(12, 0, 18, height());
        MivoIconPainter::paint(painter, icon, MivoIcon::history, 18, MivoColors::muted,
                               layoutDirection());
        MivoTextPainter text = MivoTextPainter::directed(label(), MivoText::small());
        text.setMaxLines(1);
        text.setEllipsis(true);
        const QRectF box = rtl ? QRectF(12, 0, width() - 12 - 18 - 12 - 10, height())
                               : QRectF(12 + 18 + 10, 0, width() - 12 - 18 - 12 - 10, height());
        text.paintIn(painter, box, Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
    }
};

} // namespace

// The field goes into the column before the first rebuild, which appends the body below it. The
// past queries are loaded before that too, so that the first body can show them.
ReaderSearchPanel::ReaderSearchPanel(Inputs inputs, std::optional<RecentSearches> recent,
                                     QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _store(std::move(recent))
    , _column(new QVBoxLayout(this)) {
    const AppStrings strings = AppStrings::of(parent ? parent : this);
    _column->setContentsMargins(12, 4, 12, 12);
    _column->setSpacing(10);
    _field = new MivoSearchField(strings.text(QStringLiteral("readerSearchHint")),
                                 strings.text(QStringLiteral("readerClearSearch")),
                                 MivoColors::field, this);
    _field->setFixedHeight(48);
    connect(_field, &MivoSearchField::submitted, this, [this] { submit(); });
    connect(_field, &MivoSearchField::textEdited, this, &ReaderSearchPanel::_edited);
    _column->addWidget(_field);
    if (_store)
        _recent = _store->load();
    rebuild();
}

// Leaves the field's text alone, so that results arriving late do not overwrite what is being
// typed.
void ReaderSearchPanel::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    rebuild();
}

QString ReaderSearchPanel::text() const {
    return _field->text();
}

void ReaderSearchPanel::setText(const QString& text) {
    _field->setText(text);
}

// A blank field counts as a wish to clear, not as a search. The owner is told before the query is
// recorded, so that it may already have set new inputs by the time the list is looked at.
void ReaderSearchPanel::submit() {
    const QString query = _field->text().trimmed();
    if (query.isEmpty()) {
        if (_inputs.onClear)
            _inputs.onClear();
        return;
    }
    if (_inputs.onSubmit)
        _inputs.onSubmit();
    // A query of one character is searched but not recorded.
    if (query.size() >= 2 && _store) {
        _recent = _store->add(query);
        // Past queries are on show only while the inputs hold no query; with results on show the
        // new list waits for the next rebuild.
        if (_inputs.query.isEmpty())
            rebuild();
    }
}

// The copy in memory is emptied as well, since rebuild reads that one and not the store.
void ReaderSearchPanel::clearRecent() {
    if (_store)
        _store->clear();
    _recent.clear();
    rebuild();
}

// Does nothing while no query is shown, as there are no results to clear then. White space alone
// counts as empty.
void ReaderSearchPanel::_edited(const QString& text) {
    // The clear button and emptying the field by hand both bring the recent searches back.
    if (text.trimmed().isEmpty() && !_inputs.query.isEmpty() && _inputs.onClear)
        _inputs.onClear();
}

// Makes a new body from the inputs and the past queries. The old one is hidden at once, so that
// the column gives it no room, and deleted later, as one of its own handlers may still be running.
void ReaderSearchPanel::rebuild() {
    const AppStrings strings = AppStrings::of(this);
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    // These are plain pointers into the old body and must not outlast it.
    _rows.clear();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // A query in the inputs decides for results, even if there are none. Without one the past
    // queries are shown, or a hint when there are none of those.
    if (!_inputs.query.isEmpty()) {
        if (!_inputs.status.isEmpty()) {
            auto* status = new DirectedText(
                _inputs.status, MivoText::caption().withColor(MivoColors::muted), content);
            status->setLive(_inputs.announceStatus);
            column->addWidget(status);
        }
        if (!_inputs.note.isEmpty()) {
            auto* note = new DirectedText(
                _inputs.note, MivoText::caption().withColor(MivoColors::muted), content);
            note->setLive(_inputs.announceStatus);
            column->addWidget(note);
        }
        // Without a builder there are no rows. A null row is skipped, so a place in rows() can be
        // lower than the index the builder was given.
        for (int i = 0; i < _inputs.resultCount && _inputs.itemBuilder; ++i) {
            QWidget* row = _inputs.itemBuilder(i);
            if (!row)
                continue;
            // The body takes the row over and deletes it along with itself.
            row->setParent(content);
            column->addWidget(row);
            _rows.append(row);
        }
    } else if (_recent.isEmpty()) {
        auto* hint = new DirectedText(strings.text(QStringLiteral("readerSearchEmptyHint")),
                                      MivoText::small().withColor(MivoColors::muted), content);
        column->addWidget(hint);
    } else {
        auto* header = new QHBoxLayout;
        header->addWidget(new DirectedText(strings.text(QStringLiteral("readerRecentSearches")),
                                           MivoText::caption().withColor(MivoColors::muted),
                                           content),
                          1);
        auto* clear =
            new MivoLink(strings.text(QStringLiteral("readerRecentClear")), std::nullopt, content);
        connect(clear, &MivoPressable::tapped, this, [this] {
            QMetaObject::invokeMethod(this, &ReaderSearchPanel::clearRecent, Qt::QueuedConnection);
        });
        header->addWidget(clear);
        column->addLayout(header);
        for (const QString& entry : std::as_const(_recent)) {
            auto* row = new RecentRow(entry, content);
            // The entry is captured by value, because submitting replaces the list it comes from.
            connect(row, &MivoPressable::tapped, this, [this, entry] {
                // The row goes with the rebuild the search brings: act after its tap.
                QMetaObject::invokeMethod(
                    this,
                    [this, entry] {
                        _field->setText(entry);
                        submit();
                    },
                    Qt::QueuedConnection);
            });
            column->addWidget(row);
            _rows.append(row);
        }
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    _content = new MivoScrollView(content, this);
    _column->addWidget(_content, 1);
}

} // namespace mivo
