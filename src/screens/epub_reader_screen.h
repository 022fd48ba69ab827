#pragma once

#include "screens/reader/reader_keys.h"
#include "services/records/library_book.h"
#include "services/records/reading_annotation.h"
#include "services/records/reading_position.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace mivo {

class DirectedText;
class EpubBridge;
class MivoIconButton;
class MivoNotice;
class MivoScreen;
class MivoScrollView;
class PreferenceStore;
class ReaderPanelLayout;
class ReaderScrubber;
class ReaderSearchPanel;
class ReadingSync;
class StudyTracker;

// The text the learner selected in the book: its chapter, its words and its CFI range.
struct ReaderSelection {
    QString chapter;
    QString text;
    QString cfiRange;
};

// The EPUB reader over the book's file, held in memory. The book is laid out by the reader page
// behind an EpubBridge; the screen opens it there at the location given (a CFI or a highlight's
// range), else where the reading state says, keeps the position, bookmarks and highlights
// through a ReadingSync, and offers page turning, the position slider, zen mode, the reader
// shortcuts and five side panels (contents and headings, search, bookmarks, highlights, text
// settings). Time on the page counts as reading.
class EpubReaderScreen : public QWidget {
    Q_OBJECT

public:
    using BridgeFactory = std::function<std::unique_ptr<EpubBridge>()>;

    // What the screen is made with besides its book; tests hand in their own.
    struct Environment {
        // Empty: the default factory (see setDefaultBridgeFactory).
        BridgeFactory bridge = {};
        // None: the application's preferences.
        std::shared_ptr<PreferenceStore> preferences = {};
        // How long the page may take to open the book.
        std::chrono::milliseconds openTimeout = std::chrono::seconds(45);
        // How much the book's parts may inflate to, all together.
        qint64 inflateLimit = qint64(512) << 20;
    };

    enum class Panel { none, contents, search, bookmarks, highlights, settings };

    // One row of the flattened contents.
    struct TocEntry {
        QString label;
        QString href;
        int depth = 0;
    };
    struct HeadingEntry {
        QString title;
        QString cfi;
        int level = 1;
    };
    struct SearchHit {
        QString cfi;
        QString excerpt;
        QString chapter;
    };
    // What the page's highlight popup acts on: a selection (perhaps inside a highlight) or a
    // tapped highlight.
    struct Popup {
        std::optional<ReaderSelection> selection;
        std::optional<QString> highlightId;
    };
    struct ReaderSettings {
        int fontSize = 100;
        QString theme = QStringLiteral("dark");
    };

    static constexpr int smallestFont = 70;
    static constexpr int largestFont = 200;
    static constexpr int fontStep = 10;
    static constexpr int wideFrom = 760;
    static inline const QString settingsKey = QStringLiteral("mivo-reader-settings");

    EpubReaderScreen(std::optional<QString> location, LibraryBook book, QByteArray bytes,
                     QWidget* parent);
    EpubReaderScreen(std::optional<QString> location, LibraryBook book, QByteArray bytes,
                     Environment environment, QWidget* parent);
    ~EpubReaderScreen() override;

    // The bridges of screens made without one of their own come from here: createEpubBridge
    // unless a harness (the journey) points it elsewhere; an empty factory restores it.
    static void setDefaultBridgeFactory(BridgeFactory factory);

    // --- rules ---
    // The reader settings stored under settingsKey; the defaults for anything unusable.
    static ReaderSettings _readSettings(const std::optional<QString>& stored);
    static QString _settingsText(const ReaderSettings& settings);
    // The page's contents tree flattened depth first.
    static QList<TocEntry> _flatten(const QJsonArray& toc);
    // Heading items of the page ("title", "cfi", "level") or of the cache ("t", "c", "l").
    static QList<HeadingEntry> _headingsFrom(const QJsonArray& items, bool cached);
    static QString _headingsKey(const QString& bookId);
    // "0".."100" for a fraction, none counting as 0.
    static QString _percent(std::optional<double> value);
    // Where the contents list starts scrolled for the current chapter.
    static int _contentsOffset(const QList<TocEntry>& entries, const QString& chapter);
    // The positions in `annotations` in the order the highlights panel lists them: by the index
    // of their chapter among the contents labels, unknown chapters last, ties in stored order.
    static QList<int> _highlightOrder(const QList<TocEntry>& entries,
                                      const QList<ReadingAnnotation>& annotations);

    // --- state ---
    const LibraryBook& book() const { return _book; }
    const std::optional<QString>& at() const { return _at; }
    const QByteArray& data() const { return _data; }
    EpubBridge* bridge() const { return _bridge.get(); }
    ReadingSync* sync() const { return _sync; }
    bool isOpened() const { return _opened; }
    bool isFailed() const { return _failed; }
    bool isReady() const { return _opened && !_failed; }
    bool isZen() const { return _zen; }
    bool isWide() const { return _wide; }
    bool isEditorOpen() const { return _editorOpen; }
    bool isWebViewShown() const { return _webViewShown; }
    Panel openPanel() const { return _panel; }
    bool rtlBook() const { return _rtlBook; }
    const QString& cfi() const { return _cfi; }
    const QString& chapter() const { return _chapter; }
    std::optional<double> progress() const { return _progress; }
    bool atStart() const { return _atStart; }
    bool atEnd() const { return _atEnd; }
    const std::optional<QString>& bookmarkId() const { return _bookmarkId; }
    const ReaderSettings& settings() const { return _settings; }
    const QList<TocEntry>& contentsEntries() const { return _toc; }
    const QList<HeadingEntry>& headings() const { return _headings; }
    bool headingsReported() const { return _headingsReported; }
    bool showsHeadingsTab() const { return _headingsTab; }
    int contentsScrollStart() const { return _contentsScrollStart; }
    int searchId() const { return _searchId; }
    bool isSearching() const { return _searching; }
    const QString& query() const { return _query; }
    const QList<SearchHit>& hits() const { return _hits; }
    const std::optional<Popup>& popup() const { return _popup; }

    // --- what is shown ---
    MivoScreen* frame() const { return _frame; }
    StudyTracker* tracker() const { return _tracker; }
    QWidget* readerFocus() const { return _focus; }
    ReaderPanelLayout* panelLayout() const { return _panels; }
    // The open panel's frame and body, none while closed.
    QWidget* panelWidget() const;
    QWidget* panelBody() const { return _panelBody; }
    MivoScrollView* panelScroll() const;
    ReaderSearchPanel* searchPanel() const;
    QWidget* loadingCover() const { return _loading; }
    QWidget* failureCover() const { return _failure; }
    QWidget* bottomBar() const { return _bottomBar; }
    MivoIconButton* leftArrow() const { return _left; }
    MivoIconButton* rightArrow() const { return _right; }
    DirectedText* positionLine() const { return _position; }
    ReaderScrubber* scrubber() const { return _scrubber; }
    // Top-bar buttons by the command they share a shortcut with (bookmarks: none).
    MivoIconButton* contentsButton() const { return _contentsButton; }
    MivoIconButton* searchButton() const { return _searchButton; }
    MivoIconButton* bookmarkButton() const { return _bookmarkButton; }
    MivoIconButton* bookmarksButton() const { return _bookmarksButton; }
    MivoIconButton* highlightsButton() const { return _highlightsButton; }
    MivoIconButton* settingsButton() const { return _settingsButton; }
    MivoIconButton* zenButton() const { return _zenButton; }
    MivoIconButton* readAsPdfButton() const { return _pdfButton; }
    MivoIconButton* zenExit() const { return _zenExit; }

    // --- operations ---
    bool _command(ReaderCommand command);
    void _prev();
    void _next();
    void _seekPreviewTo(qreal value);
    void _seekCommit(qreal value);
    // A key of the slider: the page holding the place, but another page than the one shown.
    void _seekStep(qreal value, int direction);
    void _toggleBookmark();
    void _toggleZen();
    void _openPanel(Panel panel);
    void _closePanel();
    // Gives an open panel the keyboard (opened by its key or its button).
    void _enterPanel();
    void _go(const QString& target);
    void _showHeadingsTab(bool headings);
    void _changeFont(int delta);
    void _setFontSize(int size);
    void _setTheme(const QString& theme);
    // Searches for the search field's text.
    void _search();
    void _clearSearch();
    void _hidePopup();
    void _pickColor(const QString& color);
    void _editHighlight(std::optional<QString> id = std::nullopt);
    void _removeHighlight(QString id);
    void _readAsPdf();

public slots:
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _build();
    QWidget* _buildBottomBar();
    void _start();
    void _applyStart(const ReaderSettings& settings);
    void _sendOpen();
    void _loadHeadings();
    void _saveHeadings();
    void _saveSettings();
    void _onEvent(const QJsonObject& message);
    void _onOpened(const QJsonObject& message);
    void _onRelocated(const QJsonObject& message);
    void _onSearchResults(const QJsonObject& message);
    void _onHighlightAction(const QJsonObject& message);
    // Ends the opening with the failure cover saying `reason` (a text key).
    void _fail(const QString& reason = QStringLiteral("bookNotAvailable"));
    bool _onKey(const QKeyEvent& event);
    // Gives the page the keyboard and hands it the key.
    void _keyIntoPage(const QKeyEvent& event);
    bool _keysActive() const;
    void _synced();
    void _updateInteractive();
    void _sendBookmarks();
    void _sendAnnotations();
    void _syncChanged();
    void _send(const QJsonObject& message);
    void _rebuildActions();
    void _rebuildBottomBar();
    void _rebuildPanel();
    QString _panelContent(Panel panel) const;
    void _fillPanel(Panel panel);
    void _scrollPanelToStart(Panel panel);
    void _contentsInto(QVBoxLayout* header, QVBoxLayout* rows);
    void _bookmarksInto(QVBoxLayout* header, QVBoxLayout* rows);
    void _settingsInto(QVBoxLayout* rows);
    void _highlightsInto(QVBoxLayout* rows);
    QWidget* _row(std::function<void()> onTap, const QString& label, bool current, int indent,
                  const QString& subtitle, QWidget* trailing);
    QWidget* _empty(const QString& text);
    void _measure();

    std::optional<QString> _at;
    LibraryBook _book;
    QByteArray _data;
    std::shared_ptr<PreferenceStore> _preferences;
    QSettings _recentStore;
    std::unique_ptr<EpubBridge> _bridge;
    QMetaObject::Connection _events;
    ReadingSync* _sync = nullptr;
    ReaderKeys* _keys = nullptr;
    QTimer* _openTimer = nullptr;
    QString _route;
    // The service's state is merged in; until then a position is kept only once the learner
    // has moved from the place the book opened at (`_openedCfi`). The position of the local
    // state the book was opened with.
    bool _loaded = false;
    std::optional<ReadingPosition> _openedAt;
    QString _openedCfi;
    bool _movedBeforeLoad = false;
    qint64 _inflateLimit = 0;

    bool _opened = false;
    bool _failed = false;
    bool _rtlBook = false;
    QString _cfi;
    QString _chapter;
    std::optional<double> _progress;
    bool _atStart = true;
    bool _atEnd = false;
    std::optional<QString> _bookmarkId;
    std::optional<qreal> _preview;
    // A slider's step sent and not yet answered: its way and the place it started from.
    struct Step {
        int direction = 1;
        QString cfi;
        std::optional<double> progress;
    };
    std::optional<Step> _step;
    ReaderSettings _settings;
    bool _zen = false;
    Panel _panel = Panel::none;
    Panel _shownPanel = Panel::none;
    bool _wide = false;
    bool _webViewShown = false;

    QList<TocEntry> _toc;
    QList<HeadingEntry> _headings;
    bool _headingsReported = false;
    bool _headingsTab = false;
    int _contentsScrollStart = 0;
    int _searchId = 0;
    bool _searching = false;
    QString _query;
    QList<SearchHit> _hits;
    std::optional<Popup> _popup;
    bool _editorOpen = false;

    MivoScreen* _frame = nullptr;
    StudyTracker* _tracker = nullptr;
    QWidget* _focus = nullptr;
    QWidget* _bookArea = nullptr;
    ReaderPanelLayout* _panels = nullptr;
    QPointer<QWidget> _panelFrame;
    QPointer<QWidget> _panelBody;
    // The open panel's parts: the fixed rows above the list, the list's rows, the list's one
    // scroll holder, and what the rows show.
    QPointer<QWidget> _panelHeader;
    QPointer<QWidget> _panelRows;
    QPointer<MivoScrollView> _panelScroll;
    QString _panelShown;
    QPointer<ReaderSearchPanel> _searchPanel;
    QWidget* _loading = nullptr;
    QWidget* _failure = nullptr;
    MivoNotice* _failureNotice = nullptr;
    QWidget* _bottomBar = nullptr;
    MivoIconButton* _left = nullptr;
    MivoIconButton* _right = nullptr;
    DirectedText* _position = nullptr;
    ReaderScrubber* _scrubber = nullptr;
    MivoIconButton* _contentsButton = nullptr;
    MivoIconButton* _searchButton = nullptr;
    MivoIconButton* _bookmarkButton = nullptr;
    MivoIconButton* _bookmarksButton = nullptr;
    MivoIconButton* _highlightsButton = nullptr;
    MivoIconButton* _settingsButton = nullptr;
    MivoIconButton* _zenButton = nullptr;
    MivoIconButton* _pdfButton = nullptr;
    MivoIconButton* _zenExit = nullptr;
    bool _focusAsked = false;
    QPointer<QWidget> _editor;
};

} // namespace mivo
