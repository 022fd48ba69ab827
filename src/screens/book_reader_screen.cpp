#include "screens/book_reader_screen.h"

#include "app/feed_scope.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "app/preferences_scope.h"
#include "app/session_scope.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/pdf_search_view.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "services/reading/reading_sync.h"
#include "services/settings_preferences.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_text.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_access.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_text_searcher.h"
#include "ui/pdf/pdf_viewer.h"
#include "ui/widget_task.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int actionDiameter = 44;
constexpr int actionGlyph = 22;
constexpr QRgb actionOpen = 0xFFF5F3F0;
constexpr QRgb actionClosed = 0xFFA9A5A0;
constexpr MivoIcon contentsIcon = MivoIcon::list;
constexpr MivoIcon searchIcon = MivoIcon::search;
constexpr MivoIcon zoomOutIcon = MivoIcon::zoomOut;
constexpr MivoIcon zoomInIcon = MivoIcon::zoomIn;
constexpr MivoIcon epubIcon = MivoIcon::book;

// A full-width strip on the raised surface.
class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), MivoColors::surface);
        painter.fillRect(QRect(0, height() - 1, width(), 1), MivoColors::divider);
    }
};

// Where a key of the slider leads from `from`: the place at `fraction`, but at least the top of
// the next page (of the previous one going back), so that a step smaller than a page still moves.
PdfPosition steppedTo(qint64 pageCount, const PdfPosition& from, double fraction, int direction) {
    const PdfPosition target = pdfview::positionAt(pageCount, fraction);
    const auto before = [](const PdfPosition& first, const PdfPosition& second) {
        return first.page() < second.page() ||
               (first.page() == second.page() && first.offset() < second.offset());
    };
    if (direction > 0) {
        const PdfPosition next(std::min(from.page() + 1, pageCount), 0);
        return before(target, next) ? next : target;
    }
    const PdfPosition previous(std::max<qint64>(from.page() - 1, 1), 0);
    return before(previous, target) ? previous : target;
}

QVBoxLayout* bareColumn(QWidget* widget) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

BookReaderScreen::BookReaderScreen(LibraryBook book, QByteArray bytes, QWidget* parent)
    : BookReaderScreen(std::move(book), std::move(bytes), nullptr, parent) {}

BookReaderScreen::BookReaderScreen(LibraryBook book, QByteArray bytes, std::shared_ptr<QFile> file,
                                   QWidget* parent)
    : QWidget(parent)
    , _book(std::move(book))
    , _data(std::move(bytes))
    , _file(std::move(file)) {
    AppSession& session = SessionScope::read(this);
    _route = MivoNav::read(this).uri().path();

    // Made under this page, so that the frame finds its scopes; the tracker takes it in.
    _content = new QWidget;
    _frame = new MivoScreen(_content, MivoScreenOptions::reader(), this);
    _tracker = new StudyTracker({.source = QStringLiteral("reading"),
                                 .courseId = QString(),
                                 .enrollmentId = QString(),
                                 .active = true},
                                _frame, this);
    bareColumn(this)->addWidget(_tracker);

    _column = bareColumn(_content);
    _body = new QStackedWidget(_content);
    _column->addWidget(_body);
    _loading = MivoLoading::holdingTheKeyboard();
    _body->addWidget(_loading);
    _reading = new QWidget;
    _body->addWidget(_reading);

    _contents = new ContentsModel(this);

    // 1. Lifecycle and keys.
    _lifecycleConnection = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                   &BookReaderScreen::_lifecycle);
    _keys = new ReaderKeys([self = QPointer<BookReaderScreen>(
                                this)] { return self && readerOnTop(self, self->_route); },
                           [self = QPointer<BookReaderScreen>(this)](ReaderCommand command) {
                               return self && self->_command(command);
                           },
                           this);
    _keys->attach();

    // 2. The reading state, kept per learner.
    // The application's preferences (an INI file is opened again by its name; any other format
    // is the application's default store), or the default ones where no host hands them down.
    QSettings* preferences = PreferencesScope::find(this);
    _preferences = preferences && preferences->format() == QSettings::IniFormat
                       ? std::make_shared<SettingsPreferences>(preferences->fileName())
                       : std::make_shared<SettingsPreferences>();
    _sync = new ReadingSync(session.api(), _preferences,
                            session.account() ? session.account()->id() : QString(), _book.id(),
                            QStringLiteral("pdf"), this);

    _openTimer = new QTimer(this);
    _openTimer->setSingleShot(true);
    _openTimer->setInterval(openTimeout);
    connect(_openTimer, &QTimer::timeout, this, &BookReaderScreen::_openTimedOut);
    _checkTimer = new QTimer(this);
    _checkTimer->setInterval(remoteCheckInterval);
    connect(_checkTimer, &QTimer::timeout, this, &BookReaderScreen::_checkRemote);

    _rebuild();
    _start();
    _openTimer->start();
}

BookReaderScreen::~BookReaderScreen() {
    _disposed = true;
    _keys->detach();
    disconnect(_lifecycleConnection);
    _openTimer->stop();
    _checkTimer->stop();
    if (_listening && _viewer)
        disconnect(_viewer, &PdfViewer::viewChanged, this, &BookReaderScreen::_scrolled);
    _listening = false;
    // A place reached before the service answered is kept all the same.
    if (!_loaded && _movedBeforeLoad && _pages) {
        if (const std::optional<PdfPosition> current = _currentPosition())
            _sync->savePosition(current->locator(), current->progress(*_pages));
    }
    // The shelf shows where the learner is at once; the service hears of it in the background.
    if (FeedController* feed = FeedScope::find(this))
        feed->noteReading(_book.id(), _sync->position());
    // Sends a position still waiting.
    _sync->dispose();
    // A scan that has not ended stores nothing and leaves the contents as they are.
    delete _scan;
    _scan = nullptr;
    if (_viewer)
        _viewer->setSearcher(nullptr);
    delete _searcher;
    _searcher = nullptr;
    // The panel and the page go before the model they read.
    delete _tracker;
    _tracker = nullptr;
    delete _contents;
    _contents = nullptr;
}

void BookReaderScreen::setOpenTimeout(std::chrono::milliseconds timeout) {
    _openTimer->setInterval(timeout);
}

QString BookReaderScreen::_legacyKey() const {
    return QStringLiteral("mivo-read-") + _book.id();
}

// Start position.

// The book opens from the local reading state at once; the service's state follows in the
// background and moves the view only through the remote position banner.
void BookReaderScreen::_start() {
    runFor(
        this, _sync->load(), [](BookReaderScreen& screen) { screen._synced(); },
        [](BookReaderScreen& screen, std::exception_ptr) { screen._synced(); });
    _openedAt = _sync->position();
    _started();
}

void BookReaderScreen::_synced() {
    if (_disposed || _loaded)
        return;
    _loaded = true;
    // A load that ended at once (a client without a session) leaves the start to _started.
    if (!_initial)
        return;
    const std::optional<ReadingPosition>& merged = _sync->position();
    const bool elsewhere = merged && (!_openedAt || merged->locator() != _openedAt->locator());
    if (!_pages) {
        // Nothing of the book is shown yet: it opens where the merged state says.
        if (elsewhere) {
            if (const std::optional<PdfPosition> parsed = PdfPosition::parse(merged->locator()))
                _initial = *parsed;
        }
        return;
    }
    if (elsewhere && !_movedBeforeLoad) {
        _remoteFound(*merged);
        return;
    }
    _scrolled();
}

void BookReaderScreen::_started() {
    if (_disposed || _initial)
        return;
    bool legacyRead = false;
    QSettings* preferences = PreferencesScope::find(this);
    const qint64 legacy =
        preferences ? preferences->value(_legacyKey()).toLongLong(&legacyRead) : 0;
    if (_sync->position())
        _initial = PdfPosition::parse(_sync->position()->locator());
    if (!_initial)
        _initial = PdfPosition(legacyRead ? std::max<qint64>(legacy, 1) : 1, 0);
    _rebuild();
    // The keyboard waits on the loading view of the book rather than on Back.
    if (_keyboardWaits())
        MivoFocusScope::enterPart(_viewerHost);
    // The viewer opens as soon as its holder is laid out (the width its first page is drawn at),
    // so that the book is read while the loading view's frame is drawn; a holder not shown in
    // this turn gets it in the next.
    if (_viewerHost)
        _viewerHost->installEventFilter(this);
    QMetaObject::invokeMethod(this, &BookReaderScreen::_openViewer, Qt::QueuedConnection);
}

bool BookReaderScreen::_keyboardWaits() const {
    const QWidget* focus = window()->focusWidget();
    return !focus || _frame->topBar()->isAncestorOf(focus) ||
           qobject_cast<const MivoLoading*>(focus);
}

bool BookReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _viewerHost && event->type() == QEvent::Show)
        _openViewer();
    return QWidget::eventFilter(watched, event);
}

void BookReaderScreen::_openViewer() {
    if (_disposed || _failed || _viewer)
        return;
    _viewerHost->removeEventFilter(this);
    _viewer = new PdfViewer;
    // The pages are pictures: the view is heard by the book's title.
    _viewer->setAccessibleName(_book.title());
    // The reader's entry: the pages, where the reading keys work.
    mivoSetEntry(_viewer);
    _viewerHost->addWidget(_viewer);
    connect(_viewer, &PdfViewer::opened, this, &BookReaderScreen::_ready);
    connect(_viewer, &PdfViewer::failed, this, &BookReaderScreen::_openFailed);
    connect(_viewer, &PdfViewer::outlineRead, this, &BookReaderScreen::_loadOutline);
    // The viewer opens the book away from the interface's thread and holds the page within the
    // book itself.
    _viewerPage = int(std::clamp<qint64>(_initial->page(), 1, INT_MAX));
    _viewer->open(_data, _viewerPage, _file && _file->isOpen() ? _file->handle() : -1);
    _file.reset();
}

void BookReaderScreen::_openFailed(const QString& reason) {
    if (_disposed || _failed)
        return;
    qDebug().noquote() << "Book reader could not open the PDF: " + reason;
    const bool waited = _keyboardWaits();
    _showInHost(_viewerHost->addWidget(_makeNotice()), waited);
    if (waited)
        MivoFocusScope::enterPart(_viewerHost);
}

void BookReaderScreen::_showInHost(int index, bool waited) {
    // The stack would clear the focus of the loading view it hides, which a screen reader hears
    // as that view once more: the keyboard waits on the stack itself meanwhile, untold, and the
    // page shown then takes it at its entry.
    const QWidget* shown = _viewerHost->currentWidget();
    const QWidget* focus = window()->focusWidget();
    const bool parked = waited && focus && shown && (focus == shown || shown->isAncestorOf(focus));
    if (parked)
        mivoFocusQuietly(_viewerHost);
    _viewerHost->setCurrentIndex(index);
    if (QWidget* entry = parked ? mivoEntryStop(_viewerHost) : nullptr)
        entry->setFocus(Qt::OtherFocusReason);
}

// The document is ready.

void BookReaderScreen::_ready() {
    // A book that opens after the reader gave up on it stays given up.
    if (_disposed || _failed)
        return;
    // The keyboard waited while the book opened, on the loading view or the top bar: the book
    // takes it, where the reading keys move through it (Space on the way back would leave it).
    const bool waited = _keyboardWaits();
    _showInHost(_viewerHost->indexOf(_viewer), waited);
    if (waited)
        MivoFocusScope::enterPart(_viewer);
    _openTimer->stop();
    _pages = _viewer->pageCount();
    // A locator from another edition of the book may name a page it does not have: the reader
    // starts at the top of the last page instead.
    if (_initial->page() > *_pages)
        _initial = PdfPosition(*_pages, 0);
    else if (_initial->page() < 1)
        _initial = PdfPosition(1, 0);
    if (!_searcher) {
        // The search reads the pages' texts through the viewer's page worker.
        _searcher = new PdfTextSearcher(_viewer->worker(), *_pages, this);
        _viewer->setSearcher(_searcher);
    }
    _position = *_initial;
    _rebuild();
    // Also where the merged state moved the start after the viewer began to open.
    if (_initial->offset() > 0 || _initial->page() != _viewerPage) {
        QTimer::singleShot(0, this, [this] {
            if (!_disposed && _initial)
                _goTo(*_initial, false);
        });
    }
    connect(_viewer, &PdfViewer::viewChanged, this, &BookReaderScreen::_scrolled);
    _listening = true;
    _checkTimer->start();
    // The heading scan starts once the first page has been drawn (or found unreadable), so that
    // its reading never holds up the pages first shown.
    const auto scanOnce = [this] {
        if (!_scan && !_disposed)
            _scanHeadings();
    };
    connect(_viewer->worker(), &PdfPageWorker::rendered, this, scanOnce, Qt::SingleShotConnection);
    connect(_viewer->worker(), &PdfPageWorker::unreadable, this, scanOnce,
            Qt::SingleShotConnection);
}

void BookReaderScreen::_openTimedOut() {
    if (_disposed || _pages)
        return;
    _failed = true;
    _rebuild();
}

// Following the reader.

std::optional<PdfPosition> BookReaderScreen::_currentPosition() const {
    if (!_viewer || !_viewer->isReady())
        return std::nullopt;
    return pdfview::positionOf(_viewer->pageLayout(), _viewer->visibleRect());
}

void BookReaderScreen::_scrolled() {
    const std::optional<PdfPosition> current = _currentPosition();
    if (!current || !_pages)
        return;
    const bool moved = !(*current == _position);
    _position = *current;
    // Until the service's state is in, a position is kept only once the learner has moved: the
    // view settling on the opening place does not outdate a position read further elsewhere.
    if (!_loaded) {
        if (_initial && current->page() != _initial->page())
            _movedBeforeLoad = true;
    } else {
        _sync->savePosition(current->locator(), current->progress(*_pages));
    }
    if (moved)
        _buildBar();
}

void BookReaderScreen::_goTo(const PdfPosition& position, bool animate) {
    if (!_viewer || !_viewer->isReady())
        return;
    const std::optional<pdfview::ViewTarget> target =
        pdfview::targetOf(_viewer->pageLayout(), _viewer->visibleRect(), position);
    if (!target)
        return;
    if (!target->centre)
        _viewer->goToPage(int(target->page));
    else
        _viewer->centreOn(*target->centre,
                          animate ? PdfViewer::animation : std::chrono::milliseconds(0));
}

PdfPosition BookReaderScreen::_positionFor(int pageCount, double fraction) {
    return pdfview::positionAt(pageCount, fraction);
}

void BookReaderScreen::_preview(double fraction) {
    if (!_pages)
        return;
    if (_lastPreview.isValid() && _lastPreview.elapsed() < previewSpacing.count())
        return;
    _lastPreview.start();
    _goTo(_positionFor(*_pages, fraction), false);
}

// Another device read further.

void BookReaderScreen::_checkRemote() {
    if (_remote || !_pages || _disposed)
        return;
    runFor(
        this, _sync->checkRemote(),
        [](BookReaderScreen& screen, std::optional<ReadingPosition> position) {
            screen._remoteFound(std::move(position));
        },
        [](BookReaderScreen&, std::exception_ptr) {});
}

void BookReaderScreen::_remoteFound(std::optional<ReadingPosition> position) {
    if (!position || !_pages || _disposed || _remote)
        return;
    const std::optional<PdfPosition> parsed = PdfPosition::parse(position->locator(), *_pages);
    if (!parsed || parsed->page() == _position.page())
        return;
    _remote = std::move(position);
    _rebuild();
}

void BookReaderScreen::_jumpToRemote() {
    if (!_remote)
        return;
    const ReadingPosition remote = *_remote;
    const std::optional<PdfPosition> parsed =
        _pages ? PdfPosition::parse(remote.locator(), *_pages) : std::nullopt;
    _remote.reset();
    _sync->adopt(remote);
    _rebuild();
    if (parsed)
        _goTo(*parsed, true);
}

void BookReaderScreen::_stayHere() {
    _remote.reset();
    _rebuild();
    // The place shown stays the reading position, also over one the service brought in.
    if (const std::optional<PdfPosition> current = _currentPosition(); current && _pages)
        _sync->savePosition(current->locator(), current->progress(*_pages));
}

void BookReaderScreen::_lifecycle(Qt::ApplicationState state) {
    if (_disposed)
        return;
    if (state == Qt::ApplicationActive) {
        _checkRemote();
        return;
    }
    runFor(
        this, _sync->flush(), [](BookReaderScreen&) {},
        [](BookReaderScreen&, std::exception_ptr) {});
}

// Contents.

void BookReaderScreen::_loadOutline(const QList<PdfOutlineEntry>& entries) {
    QList<ContentsItem> items;
    for (const PdfOutlineEntry& entry : entries) {
        items.append({.title = entry.title,
                      .page = entry.page,
                      .level = entry.depth,
                      .target = QVariant::fromValue(entry)});
    }
    if (!_disposed)
        _contents->update(items);
}

void BookReaderScreen::_scanHeadings() {
    _scan =
        new PdfHeadingScan(_viewer->worker(), *_pages, _preferences, _book.id(), _contents, this);
    _scan->start();
}

void BookReaderScreen::_select(const ContentsItem& item) {
    if (item.target.metaType() == QMetaType::fromType<PdfOutlineEntry>()) {
        const auto entry = item.target.value<PdfOutlineEntry>();
        if (_viewer)
            _viewer->goToPoint(entry.page, entry.location);
        return;
    }
    if (item.target.metaType() == QMetaType::fromType<PdfHeadingTarget>()) {
        const auto heading = item.target.value<PdfHeadingTarget>();
        _goTo(PdfPosition(heading.page, std::max(0.0, heading.y - 0.02)), true);
    }
}

// Panels and zen.

void BookReaderScreen::_openPanel(Panel panel) {
    if (!_pages)
        return;
    _panel = _panel == panel ? Panel::none : panel;
    _panelLayout->setPanel(_panelView());
    _rebuild();
}

void BookReaderScreen::_closePanel() {
    if (_panel == Panel::none)
        return;
    _panel = Panel::none;
    _panelLayout->setPanel(nullptr);
    _rebuild();
}

void BookReaderScreen::_enterPanel() {
    // Once its parts have shown: the first control of its body, else its close button.
    QTimer::singleShot(0, this, [this] {
        auto* panel = qobject_cast<ReaderPanel*>(_panelLayout ? _panelLayout->panel() : nullptr);
        if (_disposed || _panel == Panel::none || !panel || !isVisible())
            return;
        QWidget* entry = mivoEntryStop(panel->body());
        if (!entry)
            entry = mivoEntryStop(panel);
        if (entry)
            entry->setFocus(Qt::OtherFocusReason);
    });
}

void BookReaderScreen::_toggleZen() {
    switchZenKeepingFocus(
        [this] {
            _zen = !_zen;
            if (_zen)
                _closePanel();
            _rebuild();
        },
        [this]() -> QWidget* {
            if (_zen)
                return _zenExit;
            return _actions.size() > 4 ? _actions[4] : nullptr;
        });
}

bool BookReaderScreen::_command(ReaderCommand command) {
    if (!_pages)
        return false;
    switch (command) {
    case ReaderCommand::search:
        _openPanel(Panel::search);
        return true;
    case ReaderCommand::contents:
        _openPanel(Panel::contents);
        _enterPanel();
        return true;
    case ReaderCommand::zen:
        _toggleZen();
        return true;
    case ReaderCommand::escape:
        if (_zen) {
            _toggleZen();
            return true;
        }
        if (_panel != Panel::none) {
            _closePanel();
            return true;
        }
        return false;
    case ReaderCommand::zoomIn:
        _viewer->zoomIn();
        return true;
    case ReaderCommand::zoomOut:
        _viewer->zoomOut();
        return true;
    case ReaderCommand::first:
    case ReaderCommand::last:
        // Heard where the keyboard is: as the page in the book, else as a message.
        _viewer->pageAccess()->tellNextPage();
        _viewer->goToPage(command == ReaderCommand::first ? 1 : *_pages);
        return true;
    case ReaderCommand::bookmark:
    case ReaderCommand::highlights:
    case ReaderCommand::textSettings:
    case ReaderCommand::next:
    case ReaderCommand::previous:
        return false;
    }
    return false;
}

QWidget* BookReaderScreen::_panelView() {
    const AppStrings strings = AppStrings::of(this);
    const auto close = [self = QPointer<BookReaderScreen>(this)] {
        if (self)
            self->_closePanel();
    };
    switch (_panel) {
    case Panel::none:
        return nullptr;
    case Panel::contents: {
        ReaderContentsSheet::Inputs inputs;
        inputs.model = _contents;
        inputs.currentPage = int(_position.page());
        inputs.pageCount = _pages;
        // The keyboard goes back to the contents button: the page reached is told all the same.
        inputs.onSelect = [self = QPointer<BookReaderScreen>(this)](const ContentsItem& item) {
            if (!self)
                return;
            self->_viewer->pageAccess()->tellNextPage();
            self->_select(item);
        };
        inputs.onGoToPage = [self = QPointer<BookReaderScreen>(this)](int page) {
            if (!self)
                return;
            self->_viewer->pageAccess()->tellNextPage();
            self->_goTo(PdfPosition(page, 0), true);
        };
        inputs.onClose = close;
        return new ReaderPanel(strings.text(QStringLiteral("readerContents")), close,
                               new ReaderContentsSheet(inputs));
    }
    case Panel::search: {
        AppSession& session = SessionScope::read(this);
        std::optional<RecentSearches> recent;
        if (QSettings* preferences = PreferencesScope::find(this); preferences && session.account())
            recent.emplace(*preferences, session.account()->id());
        auto* view = new PdfSearchView(
            _searcher,
            [self = QPointer<BookReaderScreen>(this)](int index) {
                if (!self)
                    return;
                self->_closePanel();
                const bool found =
                    self->_searcher && index >= 0 && index < self->_searcher->matches().size();
                self->_viewer->pageAccess()->tellNextPage(
                    found ? self->_searcher->matches().at(index).page : 0);
                if (self->_searcher)
                    self->_searcher->goToMatch(index);
            },
            std::move(recent), this);
        return new ReaderPanel(strings.text(QStringLiteral("readerSearch")), close, view);
    }
    }
    return nullptr;
}

// Building.

QWidget* BookReaderScreen::_makeNotice() {
    auto* holder = new QWidget;
    auto* column = bareColumn(holder);
    column->setContentsMargins(24, 24, 24, 24);
    auto* notice = new MivoNotice(MivoIcon::alertCircle,
                                  AppStrings::of(this).text(QStringLiteral("bookNotAvailable")),
                                  true, nullptr, holder);
    column->addStretch(1);
    column->addWidget(notice);
    column->addStretch(1);
    _notice = notice;
    return holder;
}

void BookReaderScreen::_rebuild() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::reader();
    options.title = _book.title();
    options.bare = _zen;
    options.maxWidth = 1100;
    _frame->setOptions(options);
    _buildActions();

    if (_failed) {
        // The notice is made as it shows: screen readers hear it then, and find no message
        // waiting hidden while the book opens.
        if (!_failure) {
            _failure = _makeNotice();
            _body->addWidget(_failure);
        }
        _body->setCurrentWidget(_failure);
    } else if (!_initial) {
        _body->setCurrentWidget(_loading);
    } else {
        if (!_panelLayout) {
            auto* column = bareColumn(_reading);
            _viewerHost = new QStackedWidget;
            _viewerHost->addWidget(MivoLoading::holdingTheKeyboard());
            _panelLayout = new ReaderPanelLayout(_viewerHost, _reading);
            column->addWidget(_panelLayout, 1);
        }
        _body->setCurrentWidget(_reading);
    }
    _buildBanner();
    _buildBar();

    if (_zen && !_zenExit) {
        _zenExit = readerZenExit(
            readerLabelWithShortcut(strings.text(QStringLiteral("readerZenExit")),
                                    ReaderCommand::zen),
            [self = QPointer<BookReaderScreen>(this)] {
                if (self)
                    self->_toggleZen();
            },
            _content);
        _zenExit->show();
        _zenExit->raise();
        placeZenExit(_zenExit);
    } else if (!_zen && _zenExit) {
        _zenExit->hide();
        _zenExit->deleteLater();
        _zenExit = nullptr;
    }
}

void BookReaderScreen::_buildActions() {
    const AppStrings strings = AppStrings::of(this);
    const bool ready = _pages.has_value();
    if (_actions.isEmpty() || _actionsReady != ready ||
        _actionsLanguage != strings.languageCode()) {
        _actionsReady = ready;
        _actionsLanguage = strings.languageCode();
        _actions.clear();
        const auto button = [&](MivoIcon icon, const QString& label, auto action) {
            auto* made = new MivoIconButton(icon, label);
            made->setDiameter(actionDiameter);
            made->setIconSize(actionGlyph);
            connect(made, &MivoPressable::tapped, this, action);
            _actions.append(made);
            return made;
        };
        button(contentsIcon,
               readerLabelWithShortcut(strings.text(QStringLiteral("readerContents")),
                                       ReaderCommand::contents),
               [this] {
                   _openPanel(Panel::contents);
                   _enterPanel();
               });
        button(searchIcon,
               readerLabelWithShortcut(strings.text(QStringLiteral("readerSearch")),
                                       ReaderCommand::search),
               [this] { _openPanel(Panel::search); });
        button(zoomOutIcon,
               readerLabelWithShortcut(strings.text(QStringLiteral("zoomOut")),
                                       ReaderCommand::zoomOut),
               [this] {
                   if (_pages)
                       _viewer->zoomOut();
               });
        button(
            zoomInIcon,
            readerLabelWithShortcut(strings.text(QStringLiteral("zoomIn")), ReaderCommand::zoomIn),
            [this] {
                if (_pages)
                    _viewer->zoomIn();
            });
        std::function<void()> zen;
        if (ready) {
            zen = [self = QPointer<BookReaderScreen>(this)] {
                if (self)
                    self->_toggleZen();
            };
        }
        _actions.append(readerZenButton(
            readerLabelWithShortcut(strings.text(QStringLiteral("readerZen")), ReaderCommand::zen),
            zen));
        if (_book.formats().contains(QStringLiteral("epub"))) {
            MivoIconButton* epub =
                button(epubIcon, strings.text(QStringLiteral("readAsEpub")), [this] {
                    MivoNav::read(this).replace(
                        MivoLinks::bookReader(_book.id(), QStringLiteral("epub")));
                });
            epub->setIconColor(QColor::fromRgba(actionClosed));
        }
        _frame->setActions(QList<QWidget*>(_actions.begin(), _actions.end()));
    }
    for (int i = 0; i < 5 && i < _actions.size(); ++i)
        _actions[i]->setEnabled(ready);
    for (int i = 0; i < 4 && i < _actions.size(); ++i) {
        const bool open =
            (i == 0 && _panel == Panel::contents) || (i == 1 && _panel == Panel::search);
        _actions[i]->setIconColor(QColor::fromRgba(open ? actionOpen : actionClosed));
    }
}

void BookReaderScreen::_buildBanner() {
    if (!_remote || !_pages || _failed) {
        if (_banner) {
            _banner->hide();
            _banner->deleteLater();
            _banner = nullptr;
        }
        return;
    }
    if (_banner)
        return; // the remote position does not change while the banner shows
    const AppStrings strings = AppStrings::of(this);
    const std::optional<PdfPosition> parsed = PdfPosition::parse(_remote->locator(), *_pages);
    auto* banner = new Strip;
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    row->addWidget(new DirectedText(strings.text(QStringLiteral("readerRemoteBanner"),
                                                 {{"page", parsed ? parsed->page() : qint64(1)}}),
                                    MivoText::small().withColor(MivoColors::text), banner),
                   1);
    auto* jump =
        new MivoLink(strings.text(QStringLiteral("readerRemoteJump")), std::nullopt, banner);
    auto* stay =
        new MivoLink(strings.text(QStringLiteral("readerRemoteStay")), std::nullopt, banner);
    // The banner goes with the rebuild its links bring: act after their tap.
    connect(jump, &MivoPressable::tapped, this, [this] {
        QMetaObject::invokeMethod(this, &BookReaderScreen::_jumpToRemote, Qt::QueuedConnection);
    });
    connect(stay, &MivoPressable::tapped, this, [this] {
        QMetaObject::invokeMethod(this, &BookReaderScreen::_stayHere, Qt::QueuedConnection);
    });
    row->addWidget(jump);
    row->addWidget(stay);
    static_cast<QVBoxLayout*>(_reading->layout())->insertWidget(0, banner);
    _banner = banner;
}

void BookReaderScreen::_buildBar() {
    const bool shown = _pages && !_zen && !_failed;
    if (!shown) {
        if (_bar)
            _bar->hide();
        return;
    }
    const AppStrings strings = AppStrings::of(this);
    const int pages = *_pages;
    const QString pageText =
        strings.text(QStringLiteral("bookPageOf"), {{"page", _position.page()}, {"total", pages}});
    ReaderScrubber::Inputs inputs;
    inputs.value = _position.progress(pages);
    inputs.onPreview = [self = QPointer<BookReaderScreen>(this)](qreal value) {
        if (self)
            self->_preview(value);
    };
    inputs.onCommit = [self = QPointer<BookReaderScreen>(this)](qreal value) {
        if (self && self->_pages)
            self->_goTo(_positionFor(*self->_pages, value), false);
    };
    inputs.onStep = [self = QPointer<BookReaderScreen>(this)](qreal value, int direction) {
        if (self && self->_pages)
            self->_goTo(steppedTo(*self->_pages, self->_position, value, direction), false);
    };
    inputs.labelFor = [self = QPointer<BookReaderScreen>(this), pages](qreal value) {
        if (!self)
            return QString();
        return AppStrings::of(self).text(
            QStringLiteral("bookPageOf"),
            {{"page", _positionFor(pages, value).page()}, {"total", pages}});
    };
    inputs.label = strings.text(QStringLiteral("readerSeek"));
    inputs.rtl = false;
    if (!_bar) {
        auto* bar = new Strip;
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 4, 16, 4);
        row->setSpacing(16);
        _pageLabel =
            new DirectedText(pageText, MivoText::small().withColor(MivoColors::muted), bar);
        row->addWidget(_pageLabel);
        _scrubber = new ReaderScrubber(inputs, bar);
        row->addWidget(_scrubber, 1);
        _reading->layout()->addWidget(bar);
        _bar = bar;
    } else {
        _pageLabel->setText(pageText);
        _scrubber->setInputs(inputs);
    }
    _bar->show();
}

void BookReaderScreen::_placeZenExit() {
    if (_zenExit)
        placeZenExit(_zenExit);
}

void BookReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame) {
        if (_banner) {
            _banner->hide();
            _banner->deleteLater();
            _banner = nullptr;
        }
        _rebuild();
    }
}

void BookReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeZenExit();
}

} // namespace mivo
