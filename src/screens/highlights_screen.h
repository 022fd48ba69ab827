#pragma once

#include "screens/highlights/highlight_book_header.h"
#include "screens/highlights/highlight_card.h"
#include "services/records/book_annotation.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

namespace mivo {

class MivoIconButton;
class MivoScreen;

// Every highlight the learner has made, in any book, at "/library/highlights": a row of counts,
// then the highlights grouped by book in the order the service sent them. Read only: a tap on a
// highlight opens its book at it. The page loads when it opens, from the refresh button of its
// top bar and from the error notice's retry link; loads are not shared, and each applies its own
// result as it arrives. A failed load hides the list behind the notice until the next load.
class HighlightsScreen : public QWidget {
    Q_OBJECT

public:
    // The inner width of the page's column.
    static constexpr int columnWidth = 860;

    // What the body shows.
    enum class Body { loading, error, empty, content };

    explicit HighlightsScreen(QWidget* parent);

    // Follows the session and the navigation; the body is built again only when what it shows
    // has changed.
    void rebuild();

    // The highlights of the last successful load, in the service's order; none before one.
    const std::optional<QList<BookAnnotation>>& highlights() const { return _highlights; }
    // The failure of the last load, or none.
    const std::exception_ptr& error() const { return _error; }
    Body body() const;

    MivoScreen* frame() const { return _frame; }
    MivoIconButton* refreshButton() const { return _refresh; }
    // The parts of the body as last built; none where the body does not show them.
    MivoNotice* notice() const { return _notice; }
    MivoLink* retryLink() const { return _retry; }
    MivoCard* emptyCard() const { return _empty; }
    MivoButton* goReadButton() const { return _goRead; }
    // The empty card's row of colour samples.
    QWidget* colorSamples() const { return _samples; }
    // The three figures of the counts row: highlights, notes, books.
    QList<DirectedText*> figures() const;
    QList<HighlightBookHeader*> headers() const;
    QList<HighlightCard*> cards() const;

    // Asks the service for every highlight; also the refresh and retry actions.
    void _load();
    // Opens the highlight's book at it.
    void _open(const BookAnnotation& highlight);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyList(QList<BookAnnotation> highlights);
    void _applyFailure(std::exception_ptr failure);
    void _applyFrame();
    void _render();
    void _forgetParts();
    QWidget* _errorBody();
    QWidget* _emptyBody();
    QWidget* _contentBody();

    std::optional<QList<BookAnnotation>> _highlights;
    std::exception_ptr _error;
    // Raised by every change of the state above.
    int _version = 0;
    int _shownVersion = -1;
    QString _shownLanguage;

    MivoScreen* _frame = nullptr;
    MivoIconButton* _refresh = nullptr;
    QPointer<MivoScrollView> _scroll;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _retry;
    QPointer<MivoCard> _empty;
    QPointer<MivoButton> _goRead;
    QPointer<QWidget> _samples;
    QList<QPointer<DirectedText>> _figures;
    QList<QPointer<HighlightBookHeader>> _headers;
    QList<QPointer<HighlightCard>> _cards;
};

} // namespace mivo
