/*
 * Connects the search panel with the PDF text searcher. Every change flows one way: a submit or
 * clear updates _query and the searcher, and rebuild() then hands the panel a fresh set of inputs
 * worked out by _inputs() from the searcher's present state. The searcher's own changed signal
 * leads to the same rebuild(). Only _query and _told are remembered here; matches and skipped
 * pages are read from the searcher each time.
 */
#include "screens/reader/pdf_search_view.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/pdf/pdf_text_searcher.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

PdfSearchView::PdfSearchView(PdfTextSearcher* searcher, std::function<void(int)> onSelect,
                             std::optional<RecentSearches> recent, QWidget* parent)
    : QWidget(parent)
    , _searcher(searcher)
    , _onSelect(std::move(onSelect)) {
    if (searcher && searcher->pattern())
        _query = *searcher->pattern();
    // A search shown again was told when it ended.
    _told = searcher && !searcher->searching();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // _inputs() reads _query and _told, so both must be set before this call.
    _panel = new ReaderSearchPanel(_inputs(), std::move(recent), this);
    column->addWidget(_panel);
    if (!_query.isEmpty())
        _panel->setText(_query);
    if (searcher)
        _listening = connect(searcher, &PdfTextSearcher::changed, this, &PdfSearchView::rebuild);
    // After the first frame the field takes the keyboard.
    QTimer::singleShot(0, this, [this] { _panel->field()->editor()->setFocus(); });
}

PdfSearchView::~PdfSearchView() {
    disconnect(_listening);
}

QString PdfSearchView::excerptOf(const PdfSearchMatch& match) {
    const qsizetype size = match.pageText.size();
    // Both ends stay inside the page: for a match from 30 to 36 in a text of 90 characters, 30 -
    // 40 becomes 0 and 36 + 70 becomes 90. The lower bound of the end is the start, so the length
    // is never negative.
    const qsizetype from = std::clamp<qsizetype>(qsizetype(match.start) - before, 0, size);
    const qsizetype to = std::clamp<qsizetype>(qsizetype(match.end) + after, from, size);
    return SearchExcerpt::clean(match.pageText.mid(from, to - from));
}

void PdfSearchView::rebuild() {
    _panel->setInputs(_inputs());
}

ReaderSearchPanel::Inputs PdfSearchView::_inputs() {
    const AppStrings strings = AppStrings::of(parentWidget() ? parentWidget() : this);
    ReaderSearchPanel::Inputs inputs;
    inputs.query = _query;
    const qsizetype count = _searcher ? _searcher->matches().size() : 0;
    if (_searcher && _searcher->searching())
        inputs.status = strings.text(QStringLiteral("readerSearching"));
    else if (!_query.isEmpty() && count > 0)
        inputs.status = strings.text(QStringLiteral("readerResults"), {{"count", count}});
    else if (!_query.isEmpty())
        inputs.status = strings.text(QStringLiteral("readerNoResults"));
    if (!_query.isEmpty() && _searcher && !_searcher->skippedPages().isEmpty()) {
        inputs.note = strings.text(QStringLiteral("readerSearchSkipped"),
                                   {{"count", _searcher->skippedPages().size()}});
    }
    // With 350 matches the status still says 350 while the panel gets 200 rows.
    inputs.resultCount = int(std::min<qsizetype>(count, maxRows));
    // The count is heard once, as the search ends; later changes (the current match) keep quiet.
    if (!_query.isEmpty() && !(_searcher && _searcher->searching()) && !_told) {
        // Marked as told in the same call, so the next inputs built for this query are silent
        // until _submit() clears the mark.
        inputs.announceStatus = true;
        _told = true;
    }
    inputs.itemBuilder = [this](int index) -> QWidget* {
        // Rows are built on demand, when the matches may already have changed, so the index is
        // checked against the present list.
        if (!_searcher || index < 0 || index >= _searcher->matches().size())
            return nullptr;
        const PdfSearchMatch& match = _searcher->matches().at(index);
        const AppStrings strings = AppStrings::of(this);
        const QString page =
            strings.text(QStringLiteral("readerPageLabel"), {{"page", match.page}});
        const QString excerpt = excerptOf(match);
        auto* row = new SearchResultRow(excerpt, _query, page, std::nullopt);
        // Heard as seen: the page, then the excerpt.
        row->setAccessibleName(page + QStringLiteral(": ") + excerpt);
        connect(row, &MivoPressable::tapped, this, [this, index] {
            // The row goes with the panel the selection closes: act after its tap.
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    // The index is the match's place in the searcher's list.
                    if (_onSelect)
                        _onSelect(index);
                },
                Qt::QueuedConnection);
        });
        return row;
    };
    inputs.onSubmit = [this] { _submit(); };
    inputs.onClear = [this] { _clear(); };
    return inputs;
}

void PdfSearchView::_submit() {
    _query = _panel->text().trimmed();
    // Cleared before the search starts, so that its end is announced even if it comes at once.
    _told = false;
    if (_searcher) {
        if (_query.isEmpty())
            _searcher->reset();
        else
            _searcher->search(_query);
    }
    rebuild();
}

void PdfSearchView::_clear() {
    if (_searcher)
        _searcher->reset();
    // With an empty query and no search running, _inputs() leaves the status and the note empty.
    _query.clear();
    rebuild();
}

} // namespace mivo
