#pragma once

#include "screens/reader/reader_keys.h"
#include "screens/reader/reader_scrubber.h"
#include "services/reading/pdf_position.h"
#include "services/records/library_book.h"
#include "services/records/reading_position.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_icon_button.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace mivo {

class ContentsModel;
class MivoNotice;
class MivoScreen;
class PdfHeadingScan;
class PdfTextSearcher;
class PdfViewer;
struct PdfOutlineEntry;
class PreferenceStore;
class ReaderPanelLayout;
class ReadingSync;
class StudyTracker;
struct ContentsItem;

// The PDF reader over an owned book's file, held in memory (nothing of it is written to disk).
// It opens where the learner last read, follows the reading into the book's reading state, and
// offers the contents (the outline and the headings found in the text), search, zoom, a page
// scrubber and focus mode. It tells the learner when another device has read further. The whole
// page counts as study time ("reading").
class BookReaderScreen : public QWidget {
    Q_OBJECT

public:
    enum class Panel { none, contents, search };

    static constexpr std::chrono::seconds openTimeout{60};
    static constexpr std::chrono::seconds remoteCheckInterval{45};
    static constexpr std::chrono::milliseconds previewSpacing{70};

    BookReaderScreen(LibraryBook book, QByteArray bytes, QWidget* parent);
    // `file`, open, is the one the bytes were read from: the page renderers map it instead of a
    // copy of the bytes.
    BookReaderScreen(LibraryBook book, QByteArray bytes, std::shared_ptr<QFile> file,
                     QWidget* parent);
    ~BookReaderScreen() override;

    // Tests shorten the open time-out; a running one starts again with the new length.
    void setOpenTimeout(std::chrono::milliseconds timeout);

    // "mivo-read-" + book id: the start page an older version kept; only ever read.
    QString _legacyKey() const;

    const LibraryBook& book() const { return _book; }
    bool isReady() const { return _pages.has_value(); }
    bool hasFailed() const { return _failed; }
    const std::optional<int>& pages() const { return _pages; }
    const std::optional<PdfPosition>& initial() const { return _initial; }
    const PdfPosition& position() const { return _position; }
    Panel panel() const { return _panel; }
    bool isZen() const { return _zen; }
    const std::optional<ReadingPosition>& remote() const { return _remote; }

    ReadingSync* sync() const { return _sync; }
    PdfViewer* viewer() const { return _viewer; }
    PdfTextSearcher* searcher() const { return _searcher; }
    ContentsModel* contents() const { return _contents; }
    PdfHeadingScan* scan() const { return _scan; }
    ReaderKeys* keys() const { return _keys; }
    MivoScreen* frame() const { return _frame; }
    ReaderPanelLayout* panelLayout() const { return _panelLayout; }
    MivoNotice* notice() const { return _notice; }
    QWidget* banner() const { return _banner; }
    QWidget* bar() const { return _bar; }
    DirectedText* pageLabel() const { return _pageLabel; }
    ReaderScrubber* scrubber() const { return _scrubber; }
    MivoIconButton* zenExit() const { return _zenExit; }
    // The top bar's buttons in order: contents, search, zoom out, zoom in, zen, and read as
    // EPUB when the book has that format.
    const QList<MivoIconButton*>& actions() const { return _actions; }

    // The reader's operations.
    std::optional<PdfPosition> _currentPosition() const;
    void _goTo(const PdfPosition& position, bool animate);
    static PdfPosition _positionFor(int pageCount, double fraction);
    void _preview(double fraction);
    void _checkRemote();
    void _jumpToRemote();
    void _stayHere();
    void _select(const ContentsItem& item);
    void _openPanel(Panel panel);
    void _closePanel();
    // Gives the open panel the keyboard, as the contents do however they are opened.
    void _enterPanel();
    void _toggleZen();
    bool _command(ReaderCommand command);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _start();
    void _synced();
    void _started();
    void _openViewer();
    void _openFailed(const QString& reason);
    void _ready();
    // Whether the keyboard waits for the book: on nothing, the top bar or a loading view.
    bool _keyboardWaits() const;
    // Shows the viewer's holder's page at `index`; `waited`: the keyboard waited for the book.
    void _showInHost(int index, bool waited);
    void _scrolled();
    void _remoteFound(std::optional<ReadingPosition> position);
    void _loadOutline(const QList<PdfOutlineEntry>& entries);
    void _scanHeadings();
    void _lifecycle(Qt::ApplicationState state);
    void _openTimedOut();
    void _rebuild();
    void _buildActions();
    void _buildBar();
    void _buildBanner();
    QWidget* _panelView();
    QWidget* _makeNotice();
    void _placeZenExit();

    LibraryBook _book;
    QByteArray _data;
    // Until the viewer has taken it.
    std::shared_ptr<QFile> _file;
    std::shared_ptr<PreferenceStore> _preferences;
    ReadingSync* _sync = nullptr;
    bool _failed = false;
    bool _disposed = false;
    bool _listening = false;
    Panel _panel = Panel::none;
    bool _zen = false;
    ReaderKeys* _keys = nullptr;
    PdfViewer* _viewer = nullptr;
    PdfTextSearcher* _searcher = nullptr;
    ContentsModel* _contents = nullptr;
    PdfHeadingScan* _scan = nullptr;
    PdfPosition _position;
    std::optional<PdfPosition> _initial;
    std::optional<int> _pages;
    QTimer* _openTimer = nullptr;
    QTimer* _checkTimer = nullptr;
    // Since the scrubber last moved the view; invalid before it ever did.
    QElapsedTimer _lastPreview;
    std::optional<ReadingPosition> _remote;
    // The service's state: merged in (`_loaded`), the position the book opened with, and whether
    // the learner moved before then; the page the viewer was opened at.
    bool _loaded = false;
    std::optional<ReadingPosition> _openedAt;
    bool _movedBeforeLoad = false;
    int _viewerPage = 1;
    QString _route;
    QMetaObject::Connection _lifecycleConnection;

    MivoScreen* _frame = nullptr;
    StudyTracker* _tracker = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _loading = nullptr;
    // The body's notice, once the reader has given up on the book.
    QWidget* _failure = nullptr;
    MivoNotice* _notice = nullptr;
    QWidget* _reading = nullptr;
    QStackedWidget* _viewerHost = nullptr;
    ReaderPanelLayout* _panelLayout = nullptr;
    QPointer<QWidget> _banner;
    QPointer<QWidget> _bar;
    QPointer<DirectedText> _pageLabel;
    QPointer<ReaderScrubber> _scrubber;
    QPointer<MivoIconButton> _zenExit;
    QList<MivoIconButton*> _actions;
    bool _actionsReady = false;
    QString _actionsLanguage;
};

} // namespace mivo
