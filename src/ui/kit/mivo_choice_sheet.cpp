/*
 * Shows labels in a sheet and hands back the one picked. showMivoChoice turns the caller's options
 * into labels and a selected index, awaits the sheet and maps the picked index back to a value.
 * Inside the sheet, the rows and the folded labels are parallel lists sharing one index: typing
 * stores a folded query, shownIndexes() matches it against the folded labels, and both the filter
 * and Enter work from that result. A pick closes the route with the index, the close button
 * without one.
 */
#include "ui/kit/mivo_choice_sheet.h"

#include "l10n/search_folding.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_sheet_option.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mivo {

namespace {

// The pitch counts a row and the gap under it, so the gap is what the row's height leaves of 56.
constexpr int rowGap = MivoChoiceSheet::rowPitch - MivoSheetOption::rowHeight;
constexpr int listSides = 12;
constexpr int noResultsPadding = 24;
constexpr int leastSearchHeight = 240;
constexpr int mostSearchHeight = 460;

// The scrolling list of rows. A searchable list keeps a fixed height, half the window's within
// 240 to 460, whatever the matches; otherwise it asks for its rows' height and shrinks within
// what the sheet allows. It opens at the offset it is given.
class ChoiceList : public QScrollArea {
public:
    ChoiceList(bool searchable, int initialOffset)
        : _searchable(searchable)
        , _pendingOffset(initialOffset) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // The rows are the Tab stops; Tab scrolls the one it reaches into view.
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred,
                      searchable ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    }

    // For a searchable list, a 700 px window gives 350, a 400 px one is raised to 240 and a 1000
    // px one is held at 460.
    QSize sizeHint() const override {
        if (_searchable)
            return {0, mivoBound(leastSearchHeight, window()->height() / 2, mostSearchHeight)};
        return {0, widget() ? widget()->sizeHint().height() : 0};
    }

    // A zero minimum lets the layout squeeze a plain list below its rows' height, and the rest is
    // then reached by scrolling.
    QSize minimumSizeHint() const override { return _searchable ? sizeHint() : QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // A scroll bar clamps its value to its range, so the offset has to wait until a resize has
        // given the list something to scroll. The exchange leaves 0 behind: the offset is applied
        // once, and later resizes don't move a list the user has scrolled.
        if (_pendingOffset > 0 && verticalScrollBar()->maximum() > 0) {
            verticalScrollBar()->setValue(std::exchange(_pendingOffset, 0));
        }
    }

private:
    bool _searchable;
    int _pendingOffset;
};

} // namespace

// The list opens two rows above the selected one: index 5 gives (5 - 2) * 56 = 168. Indexes 0 to
// 2, or no selection, give 0.
MivoChoiceSheet::MivoChoiceSheet(const AppStrings& strings, const QString& title,
                                 const QStringList& labels, std::optional<int> selected,
                                 bool searchable, QWidget* parent)
    : QWidget(parent)
    , _strings(strings)
    , _noResults(new DirectedText(QString(), MivoText::body().withColor(MivoColors::muted)))
    , _list(new ChoiceList(searchable, selected && *selected > 2 ? (*selected - 2) * rowPitch : 0))
    , _selected(selected) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 12);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    // Must be set before _padHeader(), which writes the margins through it.
    _header = header;
    _padHeader();
    auto* heading = new DirectedText(title, MivoText::heading().withSize(20));
    heading->setHeading(true);
    header->addWidget(heading, 1);
    auto* close = new MivoIconButton(MivoIcon::x, strings.text(QStringLiteral("close")));
    close->setIconColor(MivoColors::muted);
    close->setDiameter(40);
    close->setIconSize(20);
    connect(close, &MivoPressable::tapped, this, [this] { MivoModalRoute::close(this); });
    header->addWidget(close);
    column->addLayout(header);

    if (searchable) {
        _search =
            new MivoSearchField(strings.text(QStringLiteral("choiceSearch")),
                                strings.text(QStringLiteral("searchClear")), MivoColors::raised);
        auto* searchRow = new QVBoxLayout;
        searchRow->setContentsMargins(16, 4, 16, 10);
        searchRow->addWidget(_search);
        column->addLayout(searchRow);
        connect(_search, &MivoSearchField::textEdited, this, &MivoChoiceSheet::_filter);
        connect(_search, &MivoSearchField::submitted, this, &MivoChoiceSheet::_submit);
    }

    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(listSides, 0, listSides, 0);
    rows->setSpacing(rowGap);
    for (int i = 0; i < labels.size(); ++i) {
        // An empty optional equals no index, so without a selection no row is marked.
        auto* row = new MivoSheetOption(labels[i], selected == i);
        connect(row, &MivoPressable::tapped, this, [this, i] { _pick(i); });
        rows->addWidget(row);
        // Both lists grow together, so that one index means the same label in each; _filter and
        // shownIndexes() rely on it.
        _rows.append(row);
        _folded.append(foldForSearch(labels[i]));
    }
    _noResults->setAlignment(Qt::AlignHCenter);
    auto* noResultsBox = new QWidget;
    auto* padded = new QVBoxLayout(noResultsBox);
    padded->setContentsMargins(noResultsPadding, noResultsPadding, noResultsPadding,
                               noResultsPadding);
    padded->addWidget(_noResults);
    noResultsBox->hide();
    rows->addWidget(noResultsBox);
    // The stretch takes up spare height, so a few matches stay at the top of the fixed-height list
    // instead of spreading over it.
    rows->addStretch();
    _list->setWidget(content);
    content->setAutoFillBackground(false); // the sheet's surface shows through
    column->addWidget(_list);
}

// A selected index outside the rows falls back to the first row, through the default given to
// value().
void MivoChoiceSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard starts on the choice: the search (not on a narrow window, where the keyboard
    // would cover half the list), else the row chosen, else the first.
    if (_search && MivoModalRoute::isWide(this))
        _search->setFocus(Qt::OtherFocusReason);
    else if (!_rows.isEmpty())
        _rows.value(_selected.value_or(0), _rows.first())->setFocus(Qt::OtherFocusReason);
}

void MivoChoiceSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _padHeader();
    QWidget::changeEvent(event);
}

void MivoChoiceSheet::_padHeader() {
    // Layout margins stay where they are written: the start side is mirrored here.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _header->setContentsMargins(rtl ? 10 : 24, 10, rtl ? 24 : 10, 6);
}

QList<int> MivoChoiceSheet::shownIndexes() const {
    QList<int> shown;
    for (int i = 0; i < _folded.size(); ++i) {
        // Both sides went through foldForSearch, so a plain substring test is enough, and a match
        // may start anywhere in the label.
        if (_query.isEmpty() || _folded[i].contains(_query))
            shown.append(i);
    }
    return shown;
}

int MivoChoiceSheet::listOffset() const {
    return _list->verticalScrollBar()->value();
}

void MivoChoiceSheet::_filter(const QString& typed) {
    // Outer spaces take no part in the search. Matching uses the folded query, while the
    // no-results message quotes the trimmed text as it was typed.
    const QString trimmed = typed.trimmed();
    _query = foldForSearch(trimmed);
    const QList<int> shown = shownIndexes();
    for (int i = 0; i < _rows.size(); ++i) {
        _rows[i]->setVisible(shown.contains(i));
        // Highlights the row Enter would pick; _submit takes the first shown index too, so the two
        // must stay in step. With an empty query nothing is highlighted, though Enter still picks
        // the first row.
        _rows[i]->setHighlighted(!_query.isEmpty() && !shown.isEmpty() && shown.first() == i);
    }
    // The message sits in a padded box, and it is the box that is shown or hidden, so its padding
    // goes with it.
    _noResults->parentWidget()->setVisible(shown.isEmpty());
    if (shown.isEmpty())
        _noResults->setText(
            _strings.text(QStringLiteral("choiceNoResults"), {{QStringLiteral("query"), trimmed}}));
    // Back to the top, since an old offset could leave the first match out of view.
    _list->verticalScrollBar()->setValue(0);
}

void MivoChoiceSheet::_submit() {
    const QList<int> shown = shownIndexes();
    if (!shown.isEmpty())
        _pick(shown.first());
}

void MivoChoiceSheet::_pick(int index) {
    MivoModalRoute::close(this, index);
}

// The parameters are taken by value because the coroutine reads the options again after the await,
// when the caller's own list may be gone.
QCoro::Task<std::optional<QVariant>> showMivoChoice(QWidget* context,
                                                    QList<MivoChoiceOption> options,
                                                    QVariant selected, QString title) {
    QStringList labels;
    std::optional<int> selectedIndex;
    for (int i = 0; i < options.size(); ++i) {
        labels.append(options[i].label);
        // When several options have an equal value, the first is marked. An invalid variant
        // selects nothing.
        if (!selectedIndex && selected.isValid() && options[i].value == selected)
            selectedIndex = i;
    }
    auto* sheet = new MivoChoiceSheet(AppStrings::of(context), title, labels, selectedIndex,
                                      options.size() > MivoChoiceSheet::searchableAbove);
    const std::optional<int> picked = co_await showMivoSheet<int>(context, sheet);
    // No pick and an index outside the options both end without a value, which keeps the lookup
    // below in range.
    if (!picked || *picked < 0 || *picked >= options.size())
        co_return std::nullopt;
    co_return options[*picked].value;
}

} // namespace mivo
