/*
 * Presents a PDF viewer's pages to screen readers and tells them which page the view has come to
 * rest on. View changes restart a single-shot timer; when it fires with the view still, the page
 * is told as a focus change if the viewer has the keyboard, or as an alert if a caller asked for
 * that. Text flows the other way: reading a page node goes through PdfPageAccess::pageText, which
 * answers from its cache or asks the worker, whose reply fills the cache and is announced as
 * inserted text. Nodes are made on demand and kept by id until PdfPageAccess is destroyed.
 */
#include "ui/pdf/pdf_page_access.h"

#include "l10n/app_strings.h"
#include "services/reading/pdf_position.h"
#include "ui/kit/accessible_node.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_viewer.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace mivo {

namespace {

// A message about the viewer that screen readers read out as it shows, outside the tree.
class PageMessage : public QAccessibleInterface {
public:
    explicit PageMessage(PdfViewer* viewer)
        : _viewer(viewer) {}

    void setName(const QString& name) { _name = name; }

    bool isValid() const override { return _viewer; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return _viewer ? _viewer->window()->windowHandle() : nullptr;
    }
    // Names the viewer as parent although the viewer lists only pages as children, so a walk down
    // the tree does not meet this node.
    QAccessibleInterface* parent() const override {
        return _viewer ? QAccessible::queryAccessibleInterface(_viewer) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? _name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return _viewer ? QRect(_viewer->mapToGlobal(QPoint(0, 0)), _viewer->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<PdfViewer> _viewer;
    QString _name;
};

} // namespace

PdfPageAccess::PdfPageAccess(PdfViewer* viewer)
    : QObject(viewer)
    , _viewer(viewer)
    , _rest(new QTimer(this)) {
    installAccessibleNode<PdfViewer, PdfViewerAccessible>();
    _rest->setSingleShot(true);
    _rest->setInterval(restMs);
    connect(_rest, &QTimer::timeout, this, &PdfPageAccess::_rested);
    connect(viewer, &PdfViewer::opened, this, &PdfPageAccess::_opened);
    // Starting a running timer restarts it: changes at 0, 100 and 200 ms give one timeout, at
    // about 500 ms.
    connect(viewer, &PdfViewer::viewChanged, _rest, qOverload<>(&QTimer::start));
    viewer->installEventFilter(this);
}

// Registration handed these interfaces to QAccessible's cache. They have no QObject behind them
// whose end would remove them, so they are deleted here by id.
PdfPageAccess::~PdfPageAccess() {
    for (const QAccessible::Id id : std::as_const(_nodes))
        QAccessible::deleteAccessibleInterface(id);
    if (_message)
        QAccessible::deleteAccessibleInterface(_message);
}

int PdfPageAccess::currentPage() const {
    if (!_viewer->isReady())
        return 0;
    const std::optional<PdfPosition> position =
        pdfview::positionOf(_viewer->pageLayout(), _viewer->visibleRect());
    return position ? int(position->page()) : 0;
}

QList<int> PdfPageAccess::shownPages() const {
    QList<int> pages;
    if (!_viewer->isReady())
        return pages;
    const QRectF visible = _viewer->visibleRect();
    const QList<QRectF>& layout = _viewer->pageLayout();
    for (qsizetype i = 0; i < layout.size(); ++i) {
        // Needs a shared area, so a page that merely touches the view's edge is left out. Layout
        // index 0 is page 1.
        if (layout.at(i).intersects(visible))
            pages.append(int(i) + 1);
    }
    return pages;
}

QString PdfPageAccess::pageName(int page) const {
    return AppStrings::of(_viewer).text(QStringLiteral("readerPageLabel"), {{"page", page}});
}

// An empty optional means the text is not read yet; an empty string means it was read and holds
// nothing, or could not be read.
std::optional<QString> PdfPageAccess::pageText(int page) {
    const auto found = _texts.constFind(page);
    if (found != _texts.constEnd())
        return *found;
    _ask(page);
    return std::nullopt;
}

QAccessibleInterface* PdfPageAccess::pageNode(int page) const {
    if (page < 1 || page > _viewer->pageCount())
        return nullptr;
    // A page without a node yields id 0, which is no valid id. Nodes survive the opening of
    // another book, since they hold only the viewer and a page number.
    if (const QAccessible::Id id = _nodes.value(page))
        return QAccessible::accessibleInterface(id);
    auto* node = new PdfPageAccessible(_viewer, page);
    _nodes.insert(page, QAccessible::registerAccessibleInterface(node));
    return node;
}

void PdfPageAccess::tellNextPage(int page) {
    _tellAnyway = true;
    _tellPage = page;
    // Also when the view does not move: the page is told where it is.
    _rest->start();
}

// With page 4 told and pages 4 and 5 in view, this stays 4 even when the reading position is
// already on 5, until the new page is told.
int PdfPageAccess::focusPage() const {
    return _told > 0 && shownPages().contains(_told) ? _told : currentPage();
}

bool PdfPageAccess::eventFilter(QObject* watched, QEvent* event) {
    // After the view's own focus event, the page in view takes the focus; while the view moves
    // (a page chosen in a panel that hands the keyboard back to the book), the page it comes to
    // rest on.
    if (watched == _viewer && event->type() == QEvent::FocusIn) {
        // Makes _rested tell the page even if it equals the one last told.
        if (_rest->isActive())
            _tellAnyway = true;
        else
            QMetaObject::invokeMethod(
                this, [this] { _tellFocus(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void PdfPageAccess::_opened() {
    // Another book, or the same one again: nothing read of the last stands.
    _texts.clear();
    _asked.clear();
    _waiting.clear();
    _firstDrawn = false;
    // Keeps later results of the previous worker out of the new book's texts, and avoids double
    // connections should the worker be the same.
    if (_worker)
        disconnect(_worker, nullptr, this, nullptr);
    _worker = _viewer->worker();
    if (!_worker)
        return;
    connect(_worker, &PdfPageWorker::rendered, this, &PdfPageAccess::_drawn);
    connect(_worker, &PdfPageWorker::unreadable, this, &PdfPageAccess::_drawn);
    connect(_worker, &PdfPageWorker::textLoaded, this,
            [this](int page, const PdfPageText& text) { _textRead(page, text.text); });
    // A failed page is stored as empty text, so it counts as read and is not asked for again.
    connect(_worker, &PdfPageWorker::textFailed, this,
            [this](int page) { _textRead(page, QString()); });
    connect(_worker, &PdfPageWorker::textUnreadable, this,
            [this](int page) { _textRead(page, QString()); });
    // Takes the opening view as already told, so coming to rest on the same page announces nothing
    // by itself.
    _told = currentPage();
    _shown = shownPages();
}

// The first page to finish opens the gate for text requests. An unreadable page counts too, or the
// waiting requests would stay held back if no page could be drawn.
void PdfPageAccess::_drawn() {
    if (_firstDrawn)
        return;
    _firstDrawn = true;
    disconnect(_worker, &PdfPageWorker::rendered, this, &PdfPageAccess::_drawn);
    disconnect(_worker, &PdfPageWorker::unreadable, this, &PdfPageAccess::_drawn);
    // _firstDrawn must be set by now, or _ask would put these pages straight back into _waiting.
    const QSet<int> waiting = std::exchange(_waiting, {});
    for (const int page : waiting)
        _ask(page);
}

void PdfPageAccess::_ask(int page) {
    if (!_worker || _asked.contains(page))
        return;
    if (!_firstDrawn) {
        _waiting.insert(page);
        return;
    }
    // Marked before the call, because _textRead drops replies for pages not in _asked, even one
    // that arrives during loadText.
    _asked.insert(page);
    _worker->loadText(page);
}

// Keeps the first reply for each page asked for here and ignores the others.
void PdfPageAccess::_textRead(int page, const QString& text) {
    if (!_asked.contains(page) || _texts.contains(page))
        return;
    _texts.insert(page, text);
    // A reader that met this page earlier got an empty text, so the whole text is announced as
    // inserted at offset 0.
    if (!_nodes.contains(page) || text.isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent inserted(pageNode(page), 0, text);
    QAccessible::updateAccessibility(&inserted);
}

void PdfPageAccess::_rested() {
    // A busy thread can leave a move's frames further apart than the pause: the view is not at
    // rest until it arrives.
    if (_viewer->isMoving()) {
        _rest->start();
        return;
    }
    const QList<int> shown = shownPages();
    // The viewer's accessible children are exactly the pages shown, so a change in that list is a
    // change of children.
    if (shown != _shown) {
        _shown = shown;
        if (QAccessible::isActive()) {
            QAccessibleEvent reordered(_viewer, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reordered);
        }
    }
    // Both requests are used up here, even if the wanted page is not in view, so they cannot
    // affect a later move. With 7 wanted and 6 and 7 shown, 7 is told; with 8 and 9 shown, the
    // page of the reading position is.
    const bool anyway = std::exchange(_tellAnyway, false);
    const int wanted = std::exchange(_tellPage, 0);
    const int page = wanted > 0 && shown.contains(wanted) ? wanted : currentPage();
    if (page == _told && !anyway)
        return;
    // Recorded even when nothing is announced, so focusPage follows the view while the keyboard is
    // elsewhere.
    _told = page;
    if (_viewer->hasFocus())
        _tellFocus(page);
    else if (anyway)
        _alert(page);
}

void PdfPageAccess::_alert(int page) {
    if (page < 1 || !QAccessible::isActive())
        return;
    auto* message = static_cast<PageMessage*>(QAccessible::accessibleInterface(_message));
    if (!message) {
        message = new PageMessage(_viewer);
        _message = QAccessible::registerAccessibleInterface(message);
    }
    // The bridges keep the name they were told: a new one is told before the message shows.
    const QString name = pageName(page);
    // Telling the same page twice skips the rename but still sends the show event below.
    if (message->text(QAccessible::Name) != name) {
        message->setName(name);
        QAccessibleEvent renamed(message, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    QAccessibleEvent shown(message, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Page 0 stands for the page of the reading position.
void PdfPageAccess::_tellFocus(int page) {
    if (page < 1)
        page = currentPage();
    if (page < 1 || !_viewer->hasFocus() || !QAccessible::isActive())
        return;
    // Set before the event goes out, since a reader may answer it by querying focusChild or a
    // page's state, and both depend on _told.
    _told = page;
    _tellAnyway = false;
    _shown = shownPages();
    QAccessibleEvent focus(_viewer, QAccessible::Focus);
    // The child number is the place among the shown pages, as in PdfViewerAccessible::child: with
    // 4, 5 and 6 shown, page 5 is child 1.
    focus.setChild(int(_shown.indexOf(page)));
    QAccessible::updateAccessibility(&focus);
}

PdfViewerAccessible::PdfViewerAccessible(PdfViewer* viewer)
    : QAccessibleWidget(viewer, QAccessible::Grouping) {}

// May be null; the callers check for it.
PdfPageAccess* PdfViewerAccessible::_access() const {
    return static_cast<PdfViewer*>(widget())->pageAccess();
}

int PdfViewerAccessible::childCount() const {
    return _access() ? int(_access()->shownPages().size()) : 0;
}

QAccessibleInterface* PdfViewerAccessible::child(int index) const {
    if (!_access())
        return nullptr;
    const QList<int> pages = _access()->shownPages();
    return index >= 0 && index < pages.size() ? _access()->pageNode(pages.at(index)) : nullptr;
}

// Gives -1 for a foreign node, a page of another viewer, and a page that is out of view.
int PdfViewerAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* page = dynamic_cast<const PdfPageAccessible*>(child);
    if (!page || !_access() || !page->isValid() || page->parent() != this)
        return -1;
    return int(_access()->shownPages().indexOf(page->page()));
}

QAccessibleInterface* PdfViewerAccessible::childAt(int x, int y) const {
    if (!_access())
        return nullptr;
    for (const int page : _access()->shownPages()) {
        QAccessibleInterface* node = _access()->pageNode(page);
        if (node && node->rect().contains(x, y))
            return node;
    }
    return nullptr;
}

QAccessibleInterface* PdfViewerAccessible::focusChild() const {
    if (!_access() || !widget()->hasFocus())
        return nullptr;
    return _access()->pageNode(_access()->focusPage());
}

PdfPageAccessible::PdfPageAccessible(PdfViewer* viewer, int page)
    : _viewer(viewer)
    , _page(page) {}

// A node can outlast its book: the one for page 12 turns invalid when a book of 10 pages is
// opened.
bool PdfPageAccessible::isValid() const {
    return _viewer && _viewer->pageAccess() && _page <= _viewer->pageCount();
}

QWindow* PdfPageAccessible::window() const {
    return _viewer ? _viewer->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PdfPageAccessible::parent() const {
    return _viewer ? QAccessible::queryAccessibleInterface(_viewer) : nullptr;
}

QString PdfPageAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name && isValid() ? _viewer->pageAccess()->pageName(_page) : QString();
}

QRect PdfPageAccessible::rect() const {
    if (!isValid())
        return {};
    // Moves the page from layout to viewport coordinates and clips it to the visible part. A page
    // from y 1000 to 1800, seen from 1200 in a viewport 500 high, runs from -200 to 600 and is
    // clipped to 0 to 500.
    const QRectF page = _viewer->pageLayout().at(_page - 1);
    const QRect shown = page.translated(-_viewer->visibleRect().topLeft())
                            .toAlignedRect()
                            .intersected(_viewer->viewport()->rect());
    return {_viewer->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
}

QAccessible::State PdfPageAccessible::state() const {
    QAccessible::State state;
    if (!isValid())
        return state;
    state.focusable = true;
    state.readOnly = true;
    state.multiLine = true;
    // Rests on focusPage, as focusChild does, so both name the same page.
    state.focused = _viewer->hasFocus() && _viewer->pageAccess()->focusPage() == _page;
    state.offscreen = !_viewer->pageAccess()->shownPages().contains(_page);
    return state;
}

void* PdfPageAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                              : nullptr;
}

// Reading is what triggers the load: the text is empty, and the character count 0, until the
// worker has replied.
QString PdfPageAccessible::_text() const {
    if (!isValid())
        return {};
    return _viewer->pageAccess()->pageText(_page).value_or(QString());
}

void PdfPageAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

void PdfPageAccessible::setCursorPosition(int position) {
    // Before the text is read the count is 0, so any position becomes 0.
    _cursor = std::clamp(position, 0, characterCount());
}

QString PdfPageAccessible::text(int startOffset, int endOffset) const {
    const QString text = _text();
    const int from = std::clamp(startOffset, 0, int(text.size()));
    // A negative end means the end of the text. For "Hello", (2, -1) gives "llo", (3, 99) gives
    // "lo" and (4, 2) gives nothing.
    const int to = endOffset < 0 ? int(text.size()) : std::clamp(endOffset, from, int(text.size()));
    return text.mid(from, to - from);
}

int PdfPageAccessible::characterCount() const {
    return int(_text().size());
}

// The offsets are ignored: the whole page is the finest target.
void PdfPageAccessible::scrollToSubstring(int, int) {
    if (isValid())
        _viewer->goToPage(_page);
}

// Reports the whole text as a single run without attributes.
QString PdfPageAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace mivo
