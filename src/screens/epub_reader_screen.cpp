/*
 * Shows an EPUB book in a web page behind an EpubBridge and builds the reader's controls around
 * it. Commands leave as JSON messages through the bridge, and the page's answers arrive in
 * _onEvent, which updates the state fields; rebuild then brings the widgets in line with them.
 * ReadingSync holds the position, bookmarks and highlights, and its changes go to the page again
 * through _syncChanged. The page's opening and the loading of the reading state run side by side,
 * and _loaded, _opened, _openedCfi and _movedBeforeLoad settle which place counts. After a change
 * of panel, editor, width or opening state, _updateInteractive has to run as well as rebuild.
 */
#include "screens/epub_reader_screen.h"

#include "app/app_session.h"
#include "app/feed_scope.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "screens/reader/highlight_editor.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "screens/reader/reader_search.h"
#include "screens/tutor/tutor_glyph.h"
#include "services/reading/reading_sync.h"
#include "services/settings_preferences.h"
#include "ui/epub/epub_bridge.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

// Keeps the shared factory in a local static, made on first use, and returns a reference so that
// setDefaultBridgeFactory can replace it. While it is empty the constructor falls back to
// createEpubBridge.
EpubReaderScreen::BridgeFactory& defaultFactory() {
    static EpubReaderScreen::BridgeFactory factory;
    return factory;
}

const QColor barColor = mivoArgb(0xFF22201E);
const QColor panelOpen = mivoArgb(0xFFF5F3F0);
const QColor amber = mivoArgb(0xFFEBA53B);
const QColor rowFill = mivoArgb(0xFF2C2A27);
const QColor currentText = mivoArgb(0xFFF3C878);

// A page message whose field has another type than the protocol gives: its handling stops.
struct WrongField {
    // The field's name, for the debug line that _onEvent writes when it drops the message.
    QString key;
};

// An absent field and a null one both read as an empty string. Another type, such as a number,
// throws WrongField, which ends the handling of the message in _onEvent.
QString textOf(const QJsonObject& message, const QString& key) {
    const QJsonValue value = message.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw WrongField{key};
    return value.toString();
}

// Keeps an absent field apart from an empty text. That matters for ids: a relocated event without
// a bookmarkId clears _bookmarkId, on which _toggleBookmark chooses between adding and removing.
std::optional<QString> optionalTextOf(const QJsonObject& message, const QString& key) {
    const QJsonValue value = message.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw WrongField{key};
    return value.toString();
}

// Does not throw: a missing field, the number 1 and the text "true" all count as false.
bool exactlyTrue(const QJsonObject& message, const QString& key) {
    const QJsonValue value = message.value(key);
    return value.isBool() && value.toBool();
}

// An absent or null list reads as empty, so an opened message without a toc still opens the book,
// with an empty contents panel.
QJsonArray listOf(const QJsonObject& message, const QString& key) {
    const QJsonValue value = message.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw WrongField{key};
    return value.toArray();
}

// A whole number cut toward zero, or the fallback when the value is absent.
int wholeOf(const QJsonValue& value, int fallback, const QString& key) {
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        throw WrongField{key};
    // 2.9 becomes 2 and -2.9 becomes -2.
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number))
        return fallback;
    // The clamp comes before the cast, because converting a double outside the range of int is
    // undefined behaviour; 1e9 still fits.
    return int(std::clamp(number, -1e9, 1e9));
}

QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

MivoIconButton* iconButton(MivoIcon icon, const QString& label, int diameter, int iconSize,
                           QWidget* parent = nullptr) {
    auto* button = new MivoIconButton(icon, label, parent);
    button->setDiameter(diameter);
    button->setIconSize(iconSize);
    button->setIconColor(MivoColors::muted);
    return button;
}

// Keeps every child filling the area, stacked in the order they were made.
class StackedArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Only direct children are placed, since deeper widgets belong to their own parents'
        // layouts. It happens on a resize alone: a child added later keeps its own geometry until
        // the next one, which is why _build makes them all at the start.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

// A plain area in one colour: the covers over the book, the bottom bar.
class Cover : public QWidget {
public:
    explicit Cover(QWidget* parent = nullptr, QColor color = MivoColors::ink)
        : QWidget(parent)
        , _color(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), _color);
    }

private:
    QColor _color;
};

// The bottom bar lays its arrows out where the book turns its pages, left to right whatever the
// interface's direction; Tab reads it as the interface reads, from the right in Persian.
class BottomBar : public Cover, public MivoFocusParts {
public:
    BottomBar()
        : Cover(nullptr, barColor) {
        setLayoutDirection(Qt::LeftToRight);
    }

    void setParts(QWidget* left, QWidget* middle, QWidget* right) {
        _parts = {left, middle, right};
    }

    QList<QWidget*> focusParts() const override {
        // The bar's own direction is fixed, so the interface's is read from the parent. From right
        // to left the parts come back as right, middle, left; without a parent the order of
        // setParts stands.
        const QWidget* interface = parentWidget();
        if (interface && interface->layoutDirection() == Qt::RightToLeft)
            return {_parts.crbegin(), _parts.crend()};
        return _parts;
    }

private:
    QList<QWidget*> _parts;
};

// A pressable row of a panel: filled while current or hovered.
class PanelRow : public MivoPressable {
public:
    PanelRow(bool current, QWidget* parent = nullptr)
        : MivoPressable(parent)
        , _current(current) {}

    bool isCurrent() const { return _current; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        if (!_current && !state.hovered)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rowFill);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    // Set once for the life of the row: a new current chapter or bookmark changes _panelContent,
    // and the rows are made again.
    bool _current;
};

// One of the contents panel's two tabs.
class PanelTab : public MivoPressable {
public:
    PanelTab(const QString& label, bool selected, QWidget* parent = nullptr)
        : MivoPressable(parent)
        , _selected(selected) {
        setLabel(label);
        setFixedHeight(36);
        setAccessibleRole(QAccessible::PageTab);
        setSelectedMark(selected);
    }

    bool isSelected() const { return _selected; }

protected:
    void paintContent(QPainter& painter, const MivoPressState&) override {
        painter.setRenderHint(QPainter::Antialiasing);
        if (_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(rowFill);
            painter.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        const MivoTextStyle style =
            MivoText::small().withColor(_selected ? MivoColors::text : MivoColors::muted);
        painter.setFont(style.font());
        painter.setPen(style.color());
        painter.drawText(rect(), Qt::AlignCenter, label());
    }

private:
    bool _selected;
};

// Shift with an arrow, Control perhaps (by word), never Alt.
bool selectsText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return event.modifiers().testFlag(Qt::ShiftModifier) &&
               !event.modifiers().testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

// --- Rules --------------------------------------------------------------------------------------

EpubReaderScreen::ReaderSettings
EpubReaderScreen::_readSettings(const std::optional<QString>& stored) {
    // Starts from the defaults of the struct and overwrites what proves usable, so text that is
    // not JSON, or JSON that is not an object, simply gives the defaults.
    ReaderSettings settings;
    const QJsonDocument document =
        QJsonDocument::fromJson(stored.value_or(QStringLiteral("{}")).toUtf8());
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    const QJsonValue size = object.value(QStringLiteral("font_size"));
    if (!size.isUndefined() && !size.isNull()) {
        if (!size.isDouble() || !std::isfinite(size.toDouble()))
            return settings; // neither setting is read past an unusable size
        // The clamp is done on the double, before the cast, so a huge stored number ends at
        // largestFont instead of overflowing int. A fraction is cut first: 110.8 counts as 110.
        settings.fontSize =
            int(std::clamp(std::trunc(size.toDouble()), double(smallestFont), double(largestFont)));
    }
    const QString theme = object.value(QStringLiteral("theme")).toString();
    // A value that is not text reads as an empty string here and is passed over with the unknown
    // names, so the default theme stays.
    if (theme == u"dark" || theme == u"sepia" || theme == u"light")
        settings.theme = theme;
    return settings;
}

QString EpubReaderScreen::_settingsText(const ReaderSettings& settings) {
    // The object keeps its keys sorted, which is also their order here.
    const QJsonObject object{{QStringLiteral("font_size"), settings.fontSize},
                             {QStringLiteral("theme"), settings.theme}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Lists the tree with a parent before its children, as the panel shows it: A with the child B,
// followed by C, gives A, B, C. The depth comes from the entry's own field, not from the nesting.
// A field of another type throws WrongField out of here, which drops the whole opened message.
QList<EpubReaderScreen::TocEntry> EpubReaderScreen::_flatten(const QJsonArray& toc) {
    QList<TocEntry> entries;
    // A std::function rather than auto, so that the lambda can call itself by name for the
    // children.
    std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& list) {
        for (const QJsonValue& value : list) {
            if (!value.isObject())
                continue;
            const QJsonObject entry = value.toObject();
            entries.append(
                {textOf(entry, QStringLiteral("label")), textOf(entry, QStringLiteral("href")),
                 wholeOf(entry.value(QStringLiteral("depth")), 0, QStringLiteral("depth"))});
            walk(listOf(entry, QStringLiteral("children")));
        }
    };
    walk(toc);
    return entries;
}

// Reads one list in two spellings: the page's message has the long keys, the cache written by
// _saveHeadings the one-letter ones. An item that lacks its title or its place is skipped, because
// a row could not show it or lead to it.
QList<EpubReaderScreen::HeadingEntry> EpubReaderScreen::_headingsFrom(const QJsonArray& items,
                                                                      bool cached) {
    const QString title = cached ? QStringLiteral("t") : QStringLiteral("title");
    const QString cfi = cached ? QStringLiteral("c") : QStringLiteral("cfi");
    const QString level = cached ? QStringLiteral("l") : QStringLiteral("level");
    QList<HeadingEntry> headings;
    for (const QJsonValue& value : items) {
        // A value that is not an object becomes an empty one here and falls out at the next test.
        const QJsonObject item = value.toObject();
        if (!item.value(title).isString() || !item.value(cfi).isString())
            continue;
        int depth = 1;
        try {
            // A missing level counts as 1 and a level of 7 as 3, so the panel's indent of (level -
            // 1) * 14 stays between 0 and 28. A level of another type is caught here and costs
            // this one heading, not the list.
            depth = std::clamp(wholeOf(item.value(level), 1, level), 1, 3);
        } catch (const WrongField&) {
            continue;
        }
        headings.append({item.value(title).toString(), item.value(cfi).toString(), depth});
    }
    return headings;
}

// The book's id is part of the key, so the cached headings of one book are not shown for another.
QString EpubReaderScreen::_headingsKey(const QString& bookId) {
    return QStringLiteral("mivo-epub-headings-") + bookId;
}

// Takes a share from 0 to 1 and gives a whole percentage, halves rounded up: 0.426 becomes 42.6,
// then floor(43.1), so "43". No value gives "0", and 1.2 gives "100".
QString EpubReaderScreen::_percent(std::optional<double> value) {
    const double share = value.value_or(0);
    const double percent =
        std::isfinite(share) ? std::clamp(share * 100, 0.0, 100.0) : 0.0; // NaN counts as 0
    return QString::number(int(std::floor(percent + 0.5)));
}

// Gives the scroll offset that leaves three entries above the current chapter, counting 44 for a
// row: index 10 gives (10 - 3) * 44 = 308. A chapter among the first four entries, or one the
// contents do not name, gives 0, the top of the list.
int EpubReaderScreen::_contentsOffset(const QList<TocEntry>& entries, const QString& chapter) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const TocEntry& entry) { return entry.label == chapter; });
    const int index = found == entries.end() ? -1 : int(found - entries.begin());
    return index <= 3 ? 0 : (index - 3) * 44;
}

// Returns positions in the annotations, not the annotations themselves, ordered by where their
// chapters stand in the contents. With the contents A, B and highlights in the chapters B, X, A, B
// the result is 2, 0, 3, 1: the unknown X gets the large fallback index and goes last, and the
// stable sort keeps the two of B in their order.
QList<int> EpubReaderScreen::_highlightOrder(const QList<TocEntry>& entries,
                                             const QList<ReadingAnnotation>& annotations) {
    QHash<QString, int> indexOf;
    for (int index = 0; index < entries.size(); ++index)
        indexOf.insert(entries[index].label, index); // a repeated label keeps its later index
    QList<int> order;
    for (int position = 0; position < annotations.size(); ++position)
        order.append(position);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return indexOf.value(annotations[a].chapter(), 1048576) <
               indexOf.value(annotations[b].chapter(), 1048576);
    });
    return order;
}

// --- Construction and disposal
// --------------------------------------------------------------------

EpubReaderScreen::EpubReaderScreen(std::optional<QString> location, LibraryBook book,
                                   QByteArray bytes, QWidget* parent)
    : EpubReaderScreen(std::move(location), std::move(book), std::move(bytes), Environment(),
                       parent) {}

EpubReaderScreen::EpubReaderScreen(std::optional<QString> location, LibraryBook book,
                                   QByteArray bytes, Environment environment, QWidget* parent)
    : QWidget(parent)
    , _at(std::move(location))
    , _book(std::move(book))
    , _data(std::move(bytes))
    , _preferences(environment.preferences ? std::move(environment.preferences)
                                           : std::make_shared<SettingsPreferences>())
    , _inflateLimit(environment.inflateLimit) {
    // The factory of the environment comes first, then the shared default, and createEpubBridge
    // when neither is set. Every use of _bridge below, beginning in _build, needs it to exist.
    BridgeFactory factory = environment.bridge ? std::move(environment.bridge) : defaultFactory();
    _bridge = factory ? factory() : createEpubBridge();
    // The first web view in a running window makes Qt remake the window's native surface, which
    // composes with OpenGL from then on; the new surface comes up inactive, and keys would reach
    // nothing until the learner clicked the window. The window asks for the keyboard back, and
    // it returns to the widget that had it.
    QWidget* window = this->window();
    // Read before _build puts the web view in, so that a window that was already inactive is not
    // brought to the front.
    const bool active = window->isActiveWindow();
    _build();
    if (active && !window->isActiveWindow())
        window->activateWindow();

    // Start-up, in this order: the keys, the reading state, the page's events, the open timer,
    // the display rule, then the opening sequence.
    _route = MivoNav::read(this).uri().path();
    // Both callbacks run later, when a key comes in. _keysActive needs _route, which is why the
    // path is read before the keys are attached.
    _keys = new ReaderKeys([this] { return _keysActive(); },
                           [this](ReaderCommand command) { return _command(command); }, this);
    _keys->attach();
    AppSession& session = SessionScope::read(this);
    _sync = new ReadingSync(session.api(), _preferences,
                            session.account() ? session.account()->id() : QString(), _book.id(),
                            QStringLiteral("epub"), this);
    connect(_sync, &ReadingSync::changed, this, &EpubReaderScreen::_syncChanged);
    // The connection is kept so that the destructor can cut the page's events before it disposes
    // of the bridge.
    _events = connect(_bridge.get(), &EpubBridge::event, this, &EpubReaderScreen::_onEvent);
    _openTimer = new QTimer(this);
    _openTimer->setSingleShot(true);
    // The time-out counts only while the opening is undecided. _onOpened and _fail also stop the
    // timer.
    connect(_openTimer, &QTimer::timeout, this, [this] {
        if (!_opened && !_failed)
            _fail();
    });
    // Started before the book is sent, so that a page that answers nothing at all still ends in
    // the failure notice.
    _openTimer->start(environment.openTimeout);
    _updateInteractive();
    _start();
}

// The order matters. Keys, timer and signals are cut first, so that nothing calls into a screen
// half taken down. Then the last position is saved, the feed reads it from _sync, and only after
// that are _sync and the bridge disposed of.
EpubReaderScreen::~EpubReaderScreen() {
    _keys->detach();
    _openTimer->stop();
    disconnect(_events);
    disconnect(_sync, nullptr, this, nullptr);
    // The screen closes before the reading state has loaded, so _synced has not run; a move the
    // learner made meanwhile would be lost without this.
    if (!_loaded && _movedBeforeLoad)
        _sync->savePosition(_cfi, _progress);
    // The shelf shows where the learner is at once; the service hears of it in the background.
    if (FeedController* feed = FeedScope::find(this))
        feed->noteReading(_book.id(), _sync->position());
    _sync->dispose();
    _bridge->dispose();
    if (_editor)
        MivoModalRoute::close(_editor);
    // The frame (and the panels whose callbacks reach this screen) goes while the screen is whole.
    delete _tracker;
    _tracker = nullptr;
}

// Applies to screens made from now on whose environment brings no factory of its own. A screen
// already open keeps its bridge.
void EpubReaderScreen::setDefaultBridgeFactory(BridgeFactory factory) {
    defaultFactory() = std::move(factory);
}

// Builds from the inside out: _focus holds the book area and the bottom bar, _frame holds _focus,
// and _tracker holds _frame. The widgets made here stay for the life of the screen; rebuild
// changes their state, and only the panels are made again.
void EpubReaderScreen::_build() {
    const AppStrings strings = AppStrings::of(this);

    _focus = new QWidget;
    _focus->setFocusPolicy(Qt::StrongFocus);
    // The stop that turns pages with the arrows: heard by the book's title.
    _focus->setAccessibleName(_book.title());
    // Key presses on the column go through eventFilter to _onKey. The filter set on _panels
    // further down brings its resizes to _measure in the same way.
    _focus->installEventFilter(this);
    // The reader's entry: the book itself, where the reading keys work.
    mivoSetEntry(_focus);
    auto* body = column(_focus, 0);

    // The order of making is the order of stacking: the page at the bottom, then the loading
    // cover, the failure cover and the panel layout.
    _bookArea = new StackedArea;
    QWidget* view = _bridge->view();
    view->setAccessibleName(_book.title());
    view->setParent(_bookArea);
    _loading = new Cover(_bookArea);
    auto* loadingColumn = column(_loading, 0);
    loadingColumn->addWidget(new MivoLoading, 0, Qt::AlignCenter);
    _failure = new Cover(_bookArea);
    auto* failureColumn = column(_failure, 0);
    MivoLink* pdfLink = nullptr;
    // The link is offered only for a book that also comes as a PDF; otherwise the notice gets a
    // null link.
    if (_book.formats().contains(QStringLiteral("pdf"))) {
        pdfLink = new MivoLink(strings.text(QStringLiteral("readAsPdf")));
        connect(pdfLink, &MivoPressable::tapped, this, [this] { _readAsPdf(); });
    }
    // Worded as it shows (_fail): screen readers find no message waiting hidden while the book
    // opens, and hear it when it comes.
    _failureNotice = new MivoNotice(MivoIcon::alertCircle, QString(), true, pdfLink);
    _failureNotice->setMaximumWidth(480);
    failureColumn->addWidget(_failureNotice, 0, Qt::AlignCenter);
    _failure->hide();

    _panels = new ReaderPanelLayout(_bookArea);
    _panels->installEventFilter(this);
    body->addWidget(_panels, 1);
    _bottomBar = _buildBottomBar();
    body->addWidget(_bottomBar);

    MivoScreenOptions options = MivoScreenOptions::reader();
    options.title = _book.title();
    _frame = new MivoScreen(_focus, options, this);
    _tracker = new StudyTracker({.source = QStringLiteral("reading"),
                                 .courseId = QString(),
                                 .enrollmentId = QString(),
                                 .active = true},
                                _frame, this);
    column(this, 0)->addWidget(_tracker);

    // A panel opened by its button takes the keyboard, as one opened by its key does (the search
    // panel's field takes it by itself).
    const auto opens = [this](Panel panel) {
        // Returns the tap handler. It holds the panel by value, because the parameter is gone by
        // the time the button is tapped.
        return [this, panel] {
            _openPanel(panel);
            _enterPanel();
        };
    };
    // The empty labels here are filled by _rebuildActions, which the rebuild at the end of _build
    // reaches. Naming them there lets the bookmark button change its name with its state.
    _contentsButton = iconButton(MivoIcon::list, {}, 44, 22);
    connect(_contentsButton, &MivoPressable::tapped, this, opens(Panel::contents));
    _searchButton = iconButton(MivoIcon::search, {}, 44, 22);
    connect(_searchButton, &MivoPressable::tapped, this, [this] { _openPanel(Panel::search); });
    _bookmarkButton = iconButton(MivoIcon::bookmark, {}, 44, 22);
    connect(_bookmarkButton, &MivoPressable::tapped, this, [this] { _toggleBookmark(); });
    _bookmarksButton = iconButton(MivoIcon::bookmarks, {}, 44, 22);
    connect(_bookmarksButton, &MivoPressable::tapped, this, opens(Panel::bookmarks));
    _highlightsButton = iconButton(MivoIcon::highlight, {}, 44, 22);
    connect(_highlightsButton, &MivoPressable::tapped, this, opens(Panel::highlights));
    _settingsButton = iconButton(MivoIcon::typography, {}, 44, 22);
    connect(_settingsButton, &MivoPressable::tapped, this, opens(Panel::settings));
    _zenButton = readerZenButton(
        readerLabelWithShortcut(strings.text(QStringLiteral("readerZen")), ReaderCommand::zen),
        [this] { _toggleZen(); });
    QList<QWidget*> actions{_contentsButton,   _searchButton,   _bookmarkButton, _bookmarksButton,
                            _highlightsButton, _settingsButton, _zenButton};
    // Without a PDF there is no button, and _rebuildActions skips the gap in its list.
    if (_book.formats().contains(QStringLiteral("pdf"))) {
        _pdfButton =
            iconButton(MivoIcon::fileTypePdf, strings.text(QStringLiteral("readAsPdf")), 44, 22);
        connect(_pdfButton, &MivoPressable::tapped, this, [this] { _readAsPdf(); });
        actions.append(_pdfButton);
    }
    _frame->setActions(actions);

    // The exit belongs to the column without being added to its layout here, so it takes no room
    // from the book. rebuild decides when it shows.
    _zenExit = readerZenExit(
        readerLabelWithShortcut(strings.text(QStringLiteral("readerZenExit")), ReaderCommand::zen),
        [this] { _toggleZen(); }, _focus);
    placeZenExit(_zenExit);
    _zenExit->hide();
    // Comes last, because rebuild works on the buttons, the bar and the panel layout made above.
    rebuild();
}

QWidget* EpubReaderScreen::_buildBottomBar() {
    // Left to right whatever the interface's direction: the arrows follow the book's.
    auto* bar = new BottomBar;
    auto* layout = row(bar, 8);
    layout->setContentsMargins(8, 4, 8, 4);
    _left = iconButton(MivoIcon::chevronLeft, {}, 44, 22);
    // The arrows keep their sides and swap their meaning: in a right-to-left book the left one
    // goes forward. _rtlBook is read at the tap, not here, since the book's direction becomes
    // known only with the opened event.
    connect(_left, &MivoPressable::tapped, this, [this] { _rtlBook ? _next() : _prev(); });
    _right = iconButton(MivoIcon::chevronRight, {}, 44, 22);
    connect(_right, &MivoPressable::tapped, this, [this] { _rtlBook ? _prev() : _next(); });
    // In the text colour, so that an arrow at the book's end shows disabled (muted).
    _left->setIconColor(MivoColors::text);
    _right->setIconColor(MivoColors::text);
    auto* middle = new QWidget;
    auto* middleColumn = column(middle, 0);
    _position = new DirectedText({}, MivoText::small().withColor(MivoColors::muted));
    _position->setAlignment(Qt::AlignHCenter);
    _position->setMaxLines(1);
    _position->setEllipsis(true);
    middleColumn->addWidget(_position);
    // Starts with empty inputs; _rebuildBottomBar gives it the value, the direction and the
    // callbacks.
    _scrubber = new ReaderScrubber({});
    middleColumn->addWidget(_scrubber);
    layout->addWidget(_left, 0, Qt::AlignVCenter);
    layout->addWidget(middle, 1);
    layout->addWidget(_right, 0, Qt::AlignVCenter);
    bar->setParts(_left, middle, _right);
    return bar;
}

void EpubReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard goes to the book at the first showing only. When the screen is shown again
    // later, the focus stays where it was.
    if (!_focusAsked) {
        _focusAsked = true;
        _focus->setFocus(Qt::OtherFocusReason);
    }
}

// --- Opening ----------------------------------------------------------------------------------

void EpubReaderScreen::_start() {
    // The settings are read before the book is sent, because the open message carries the theme
    // and the text size.
    ReaderSettings settings;
    try {
        settings = _readSettings(_preferences->text(settingsKey));
    } catch (...) {
        // The defaults stand.
    }
    _settings = settings;
    // The book opens from the local reading state at once; the service's state follows in the
    // background (its changes reach the page through _syncChanged), and the open time-out
    // covers the book alone.
    runFor(
        this, _sync->load(), [](EpubReaderScreen& screen) { screen._synced(); },
        [](EpubReaderScreen& screen, std::exception_ptr) { screen._synced(); });
    // Remembers the position known at this moment, so that _onOpened can tell whether the service
    // has brought another one since. Both outcomes of the loading end in _synced: when it fails,
    // the local state is what the reader goes on with.
    _openedAt = _sync->position();
    _sendOpen();
}

void EpubReaderScreen::_synced() {
    // From here on _onRelocated saves moves itself; until now it could only note one in
    // _movedBeforeLoad. If the address named a place but the page has reported none yet, the save
    // is left to the first relocated event.
    _loaded = true;
    // A place asked for by the address, or reached by the learner, is the reading position.
    if (_movedBeforeLoad || (_at && !_openedCfi.isEmpty()))
        _sync->savePosition(_cfi, _progress);
}

void EpubReaderScreen::_sendOpen() {
    // Comes before the book is sent, so that the headings cached by an earlier reading can show
    // while the page is still working.
    _loadHeadings();
    // A place named by the address wins over the stored position. With neither, the page is sent
    // null.
    QJsonValue at = QJsonValue::Null;
    if (_at)
        at = *_at;
    else if (_sync->position())
        at = _sync->position()->locator();
    // The bytes of the book travel beside the message, not inside the JSON. The marks and labels
    // follow in messages of their own.
    _bridge->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("open")},
                              {QStringLiteral("cfi"), at},
                              {QStringLiteral("theme"), _settings.theme},
                              {QStringLiteral("fontSize"), _settings.fontSize},
                              {QStringLiteral("inflateLimit"), _inflateLimit}},
                  _data);
    _sendBookmarks();
    _sendAnnotations();
    // The words the page shows for highlights, in the interface's language: one for each colour,
    // under color_ and its name, and one each for the note and for removing.
    QJsonObject labels;
    for (const QString& color : highlightColorNames())
        labels.insert(QStringLiteral("color_") + color,
                      AppStrings::of(this).text(highlightColorKey(color)));
    labels.insert(QStringLiteral("note"),
                  AppStrings::of(this).text(QStringLiteral("highlightNote")));
    labels.insert(QStringLiteral("remove"),
                  AppStrings::of(this).text(QStringLiteral("highlightRemove")));
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("labels")},
                      {QStringLiteral("labels"), labels}});
}

void EpubReaderScreen::_send(const QJsonObject& message) {
    _bridge->send(message);
}

// Shows the headings found at an earlier opening until the page reports its own. Once
// _headingsReported is set the cache is ignored, so an older list cannot replace the fresh one.
// The flag stays false here, so an empty cached list still reads as scanning in the panel.
void EpubReaderScreen::_loadHeadings() {
    try {
        const std::optional<QString> stored = _preferences->text(_headingsKey(_book.id()));
        if (!stored || _headingsReported)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        if (!document.isArray())
            return;
        _headings = _headingsFrom(document.array(), true);
        rebuild();
    } catch (...) {
        // A cache that cannot be read is no cache.
    }
}

// Writes the one-letter keys that _headingsFrom reads when told the list is cached. A failed write
// loses the cache alone, as _headings already holds the list.
void EpubReaderScreen::_saveHeadings() {
    QJsonArray list;
    for (const HeadingEntry& heading : _headings)
        list.append(QJsonObject{{QStringLiteral("t"), heading.title},
                                {QStringLiteral("c"), heading.cfi},
                                {QStringLiteral("l"), heading.level}});
    try {
        _preferences->setText(
            _headingsKey(_book.id()),
            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
}

// Sends the whole list rather than the difference, so a bookmark that was removed is simply
// missing from it.
void EpubReaderScreen::_sendBookmarks() {
    QJsonArray items;
    for (const ReadingBookmark& bookmark : _sync->bookmarks())
        items.append(QJsonObject{{QStringLiteral("id"), bookmark.id()},
                                 {QStringLiteral("locator"), bookmark.locator()}});
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("bookmarks")},
                      {QStringLiteral("items"), items}});
}

// Only the id, the place and the colour go to the page. The quote and the note are shown on this
// side, by the panel and the editor.
void EpubReaderScreen::_sendAnnotations() {
    QJsonArray items;
    for (const ReadingAnnotation& annotation : _sync->annotations())
        items.append(QJsonObject{{QStringLiteral("id"), annotation.id()},
                                 {QStringLiteral("locator"), annotation.locator()},
                                 {QStringLiteral("color"), annotation.color()}});
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("annotations")},
                      {QStringLiteral("items"), items}});
}

// The signal does not say what changed, so both lists go out. rebuild refills an open panel only
// if its content differs.
void EpubReaderScreen::_syncChanged() {
    _sendBookmarks();
    _sendAnnotations();
    rebuild();
}

// The reason is a translation key, not a text. Both callers check that the book has neither opened
// nor failed, so the first reason stays on screen.
void EpubReaderScreen::_fail(const QString& reason) {
    _openTimer->stop();
    _failed = true;
    _failureNotice->setText(AppStrings::of(this).text(reason));
    rebuild();
    _updateInteractive();
}

// --- Page events --------------------------------------------------------------------------------

void EpubReaderScreen::_onEvent(const QJsonObject& message) {
    // Read without textOf, so a type that is missing or not text gives an empty string, matches no
    // branch and is ignored, as an unknown type is.
    const QString type = message.value(QStringLiteral("type")).toString();
    try {
        if (type == u"opened") {
            _onOpened(message);
        } else if (type == u"relocated") {
            _onRelocated(message);
        } else if (type == u"key") {
            // Keys pressed inside the page do not reach the widgets, so the page reports them, and
            // they run through the same _command as the others. A key without a command, or one
            // that comes while the reader's keys are off, is dropped.
            const std::optional<ReaderCommand> command = readerCommandFor(
                textOf(message, QStringLiteral("key")), exactlyTrue(message, QStringLiteral("alt")),
                exactlyTrue(message, QStringLiteral("meta")),
                exactlyTrue(message, QStringLiteral("shift")));
            if (command && _keysActive())
                _command(*command);
        } else if (type == u"zenExit") {
            if (_zen)
                _toggleZen();
        } else if (type == u"error") {
            qDebug().noquote() << "EPUB reader: " +
                                      message.value(QStringLiteral("message")).toString();
            // The page says why it refused the book when the book itself is at fault.
            const QString reason = message.value(QStringLiteral("reason")).toString();
            // Once the book is open an error is only logged, so trouble in the page later does not
            // cover a book being read.
            if (!_opened && !_failed)
                _fail(reason == u"tooLarge"     ? QStringLiteral("bookTooLarge")
                      : reason == u"unreadable" ? QStringLiteral("bookUnreadable")
                                                : QStringLiteral("bookNotAvailable"));
        } else if (type == u"headings") {
            _headings = _headingsFrom(listOf(message, QStringLiteral("items")), false);
            // Set before rebuild, so that an empty list reads as a book without headings rather
            // than as a scan still running.
            _headingsReported = true;
            rebuild();
            _saveHeadings();
        } else if (type == u"searchResults") {
            _onSearchResults(message);
        } else if (type == u"selection") {
            ReaderSelection selection{textOf(message, QStringLiteral("chapter")),
                                      textOf(message, QStringLiteral("text")),
                                      textOf(message, QStringLiteral("cfiRange"))};
            // A selection without a range is ignored and leaves the popup as it was. When the page
            // also names a highlight, a colour or a note chosen next changes that highlight
            // instead of adding one.
            if (!selection.cfiRange.isEmpty())
                _popup = Popup{selection, optionalTextOf(message, QStringLiteral("highlightId"))};
        } else if (type == u"selectionCleared") {
            // A popup opened by tapping a highlight has no selection and stays open.
            if (_popup && _popup->selection)
                _popup.reset();
        } else if (type == u"highlightTapped") {
            const QJsonValue id = message.value(QStringLiteral("id"));
            // The page may still show a highlight that has just been removed; a tap on it opens
            // nothing.
            if (id.isString() && _sync->annotationById(id.toString()))
                _popup = Popup{std::nullopt, id.toString()};
        } else if (type == u"highlightAction") {
            _onHighlightAction(message);
        }
    } catch (const WrongField& wrong) {
        qDebug().noquote() << QStringLiteral("epub reader: \"%1\" dropped, \"%2\" has another type")
                                  .arg(type, wrong.key);
    }
}

void EpubReaderScreen::_onOpened(const QJsonObject& message) {
    const QString direction = message.value(QStringLiteral("dir")).toString();
    // Read before any state changes: if a contents entry throws here, the book still counts as
    // unopened and the time-out keeps running.
    const QList<TocEntry> toc = _flatten(listOf(message, QStringLiteral("toc")));
    _openTimer->stop();
    _opened = true;
    _rtlBook = direction == u"rtl";
    _toc = toc;
    rebuild();
    _updateInteractive();
    // The service's state came in before the book showed a page: the book goes where it says,
    // unless the address named the place.
    const std::optional<ReadingPosition>& merged = _sync->position();
    // If the book opened at the local place X and the loaded state says Y, the page is sent to Y;
    // if both say X nothing is sent. A loaded position also counts when there was none at the
    // start. When the loading ends after this event the book is left where it is, so the page does
    // not jump under the reader.
    if (_loaded && !_at && merged && (!_openedAt || merged->locator() != _openedAt->locator()))
        _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("display")},
                          {QStringLiteral("target"), merged->locator()}});
}

void EpubReaderScreen::_onRelocated(const QJsonObject& message) {
    // The fields that can throw are all read before the state is touched, so a dropped message
    // leaves the last known place whole.
    const QString cfi = textOf(message, QStringLiteral("cfi"));
    const QJsonValue progress = message.value(QStringLiteral("progress"));
    // A missing progress is allowed and stays empty, which the bar shows as 0 percent; a value of
    // another type drops the message.
    std::optional<double> share;
    if (progress.isDouble())
        share = progress.toDouble();
    else if (!progress.isUndefined() && !progress.isNull())
        throw WrongField{QStringLiteral("progress")};
    const QString chapter = textOf(message, QStringLiteral("chapter"));
    const std::optional<QString> bookmark = optionalTextOf(message, QStringLiteral("bookmarkId"));
    // Compared before _cfi is overwritten. A popup belongs to the place where it was opened, so a
    // real move closes it, while the same place reported again keeps it.
    const bool moved = cfi != _cfi;
    if (moved)
        _popup.reset();
    _cfi = cfi;
    _progress = share;
    _chapter = chapter;
    _atStart = exactlyTrue(message, QStringLiteral("atStart"));
    _atEnd = exactlyTrue(message, QStringLiteral("atEnd"));
    _bookmarkId = bookmark;
    // A step of the slider smaller than the page it started on leaves the book there, the page
    // reporting its own start: the step turns the page instead, so that every press moves on.
    if (const std::optional<Step> step = std::exchange(_step, std::nullopt)) {
        // For a step forward from 0.50, a report of 0.48 gives (0.48 - 0.50) * 1 = -0.02, which
        // counts as stayed, while 0.53 gives 0.03 and is a move. Backwards the direction is -1, so
        // 0.47 gives 0.03 and counts as a move too. The step was taken out of _step above, so the
        // report that follows the page turn is not measured against it again.
        const bool stayed =
            _cfi == step->cfi ||
            (_progress && step->progress && (*_progress - *step->progress) * step->direction <= 0);
        // At the end of the book in the step's direction there is no page left to turn to.
        if (stayed && !(step->direction > 0 ? _atEnd : _atStart))
            step->direction > 0 ? _next() : _prev();
    }
    rebuild();
    // The place the book opened at is kept only when the address asked for it, and a place
    // reported again (as the marks change) is no move: a position the service brought in
    // meanwhile is not outdated by either.
    if (_openedCfi.isEmpty()) {
        // The first report gives the place the book opened at, against which moves made before the
        // loading ends are measured.
        _openedCfi = _cfi;
        if (_at && _loaded)
            _sync->savePosition(_cfi, _progress);
    } else if (_loaded) {
        if (moved)
            _sync->savePosition(_cfi, _progress);
    } else if (_cfi != _openedCfi) {
        // The reading state has not loaded yet, so the move is noted here, and _synced saves it,
        // or the destructor if the screen closes first.
        _movedBeforeLoad = true;
    }
    _updateInteractive();
}

void EpubReaderScreen::_onSearchResults(const QJsonObject& message) {
    const QJsonValue id = message.value(QStringLiteral("id"));
    // JSON numbers arrive as doubles, so the id is compared as one. _search and _clearSearch raise
    // _searchId, which puts the batches still on their way out of date.
    if (!id.isDouble() || id.toDouble() != double(_searchId))
        return; // an older search's batch
    for (const QJsonValue& value : listOf(message, QStringLiteral("results"))) {
        if (!value.isObject())
            continue;
        const QJsonObject hit = value.toObject();
        // Batches add up in the order they come, and the search counts as running until one of
        // them says done.
        _hits.append({textOf(hit, QStringLiteral("cfi")), textOf(hit, QStringLiteral("excerpt")),
                      textOf(hit, QStringLiteral("chapter"))});
    }
    if (exactlyTrue(message, QStringLiteral("done")))
        _searching = false;
    rebuild();
}

void EpubReaderScreen::_onHighlightAction(const QJsonObject& message) {
    // An action can arrive after the popup was dropped on this side, for example by a page turn;
    // it then has nothing to act on.
    if (!_popup)
        return;
    const QString action = textOf(message, QStringLiteral("action"));
    if (action == u"color") {
        const std::optional<QString> color = optionalTextOf(message, QStringLiteral("color"));
        // Without a colour in the message the highlight becomes yellow, the colour _editHighlight
        // also starts a new one with.
        _pickColor(color.value_or(QStringLiteral("yellow")));
    } else if (action == u"note") {
        _editHighlight();
    } else if (action == u"remove") {
        // A plain selection has no highlight yet, so there is nothing to remove.
        if (_popup->highlightId)
            _removeHighlight(*_popup->highlightId);
    }
}

// --- Commands and keys --------------------------------------------------------------------------

bool EpubReaderScreen::_command(ReaderCommand command) {
    // Until the book is ready no command is used, which the result tells the caller.
    if (!isReady())
        return false;
    switch (command) {
    case ReaderCommand::search:
        _openPanel(Panel::search);
        return true;
    case ReaderCommand::contents:
        // The same key closes the panel when it is already open, since _openPanel switches it.
        // _enterPanel then finds no panel and does nothing.
        _openPanel(Panel::contents);
        _enterPanel();
        return true;
    case ReaderCommand::bookmark:
        _toggleBookmark();
        return true;
    case ReaderCommand::highlights:
        _openPanel(Panel::highlights);
        _enterPanel();
        return true;
    case ReaderCommand::textSettings:
        _openPanel(Panel::settings);
        _enterPanel();
        return true;
    case ReaderCommand::zen:
        _toggleZen();
        return true;
    case ReaderCommand::escape:
        // Escape takes back one layer at a time: zen mode first, then the open panel. With
        // neither, the key is reported as unused.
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
        _changeFont(fontStep);
        return true;
    case ReaderCommand::zoomOut:
        _changeFont(-fontStep);
        return true;
    case ReaderCommand::first:
        // Despite its name, percent is a share from 0 to 1, as in _seekCommit: 0 is the start of
        // the book, and the 1 sent for the last command is its end.
        _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("seek")},
                          {QStringLiteral("percent"), 0}});
        return true;
    case ReaderCommand::last:
        _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("seek")},
                          {QStringLiteral("percent"), 1}});
        return true;
    case ReaderCommand::next:
        // Next and previous follow the order of the book, so _rtlBook plays no part here, unlike
        // with the arrow keys in _onKey.
        _next();
        return true;
    case ReaderCommand::previous:
        _prev();
        return true;
    }
    return false;
}

bool EpubReaderScreen::_keysActive() const {
    // While the highlight editor is open its typing must not turn into reader commands, so the
    // flag is asked before the route.
    return !_editorOpen && readerOnTop(this, _route);
}

bool EpubReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    // The result of _onKey decides whether the key ends here. A resize of the panel layout is only
    // measured and goes on to the layout.
    if (watched == _focus && event->type() == QEvent::KeyPress)
        return _onKey(static_cast<QKeyEvent&>(*event));
    if (watched == _panels && event->type() == QEvent::Resize)
        _measure();
    return QWidget::eventFilter(watched, event);
}

bool EpubReaderScreen::_onKey(const QKeyEvent& event) {
    // Tab pressed on the column while the page is the book's stop goes on as from the page: into
    // it, or back to the stop before it.
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    // Applies when _updateInteractive has taken the column out of the Tab order because the page
    // is the stop, yet the column still has the keyboard. With Control or Alt the key means
    // something else and is left alone.
    if (tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        QApplication::focusWidget() == _focus && !(_focus->focusPolicy() & Qt::TabFocus)) {
        const bool forward =
            event.key() == Qt::Key_Tab && !event.modifiers().testFlag(Qt::ShiftModifier);
        const QList<QWidget*> stops = mivoTabStops(_frame);
        const QWidget* page = _bridge->view();
        // The index of the first stop inside the page. If there is none it equals the size of the
        // list, and the key goes on through the checks below.
        const qsizetype at =
            std::find_if(stops.begin(), stops.end(),
                         [page](const QWidget* stop) { return page->isAncestorOf(stop); }) -
            stops.begin();
        if (at < stops.size()) {
            // Backwards, the remainder wraps round: with five stops and the page at 0, (0 + 4) % 5
            // gives 4, the last one; with the page at 2 it gives 1.
            QWidget* target =
                forward ? stops.at(at) : stops.at((at + stops.size() - 1) % stops.size());
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // With a panel open the arrows and the page keys are for its rows, so they are left to it. Tab
    // was dealt with before this, because it has to work with a panel open too.
    if (_panel != Panel::none)
        return false;
    // Shift with an arrow selects text, in the page: from the column it takes the page the
    // keyboard, the key with it. It never turns the page, not even as it climbs back out of the
    // page unused.
    if (selectsText(event)) {
        if (QApplication::focusWidget() == _focus && _webViewShown)
            _keyIntoPage(event);
        return true;
    }
    // A key held down turns one page, not a run of them. The test stands after the selecting keys,
    // so that Shift with a held arrow can go on selecting.
    if (event.isAutoRepeat())
        return false;
    switch (event.key()) {
    // The arrows go by what the eye sees, so Left leads forward in a right-to-left book; Page Down
    // and Page Up follow the order of the book.
    case Qt::Key_Left:
        _rtlBook ? _next() : _prev();
        return true;
    case Qt::Key_Right:
        _rtlBook ? _prev() : _next();
        return true;
    case Qt::Key_PageDown:
        _next();
        return true;
    case Qt::Key_PageUp:
        _prev();
        return true;
    default:
        return false;
    }
}

void EpubReaderScreen::_keyIntoPage(const QKeyEvent& event) {
    QWidget* page = _bridge->view();
    page->setFocus(Qt::OtherFocusReason);
    // The engine's own widget inside the view holds the page's keyboard; a view without one (no
    // engine) has nothing to select.
    QWidget* holder = QApplication::focusWidget();
    // Asked after setFocus, which may have passed the keyboard on to a widget inside the view. If
    // it did not land there the key is dropped.
    if (!holder || !page->isAncestorOf(holder))
        return;
    // A copy is sent, because the original is const and still being handled. sendEvent returns
    // once the copy is dealt with and does not take it over, so the pointer frees it.
    const std::unique_ptr<QKeyEvent> key(event.clone());
    QCoreApplication::sendEvent(holder, key.get());
}

// Only asks the page. The place, the chapter and the bar change when its relocated event comes
// back, and the same goes for _next.
void EpubReaderScreen::_prev() {
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("prev")}});
}

void EpubReaderScreen::_next() {
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("next")}});
}

void EpubReaderScreen::_seekPreviewTo(qreal value) {
    // While the slider is dragged the bar shows this value instead of _progress, and the book
    // stays where it is until _seekCommit.
    _preview = value;
    rebuild();
}

void EpubReaderScreen::_seekCommit(qreal value) {
    _preview.reset();
    // Takes the target as the progress at once; otherwise the slider would jump back to the old
    // place until the page reports the new one.
    _progress = value;
    rebuild();
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("seek")},
                      {QStringLiteral("percent"), value}});
}

void EpubReaderScreen::_seekStep(qreal value, int direction) {
    // The place is noted before _seekCommit overwrites _progress with the target. The other way
    // round, _onRelocated would measure the move from the target and not from where it began.
    _step = Step{direction, _cfi, _progress};
    _seekCommit(value);
}

void EpubReaderScreen::_toggleBookmark() {
    if (_bookmarkId) {
        // The id the page reported may be the local one the service has replaced since: the
        // bookmark at this location is the one to remove then.
        std::optional<QString> id;
        for (const ReadingBookmark& bookmark : _sync->bookmarks()) {
            if (bookmark.id() == *_bookmarkId)
                id = bookmark.id();
        }
        // This pass counts only when the first found no bookmark with the reported id; it then
        // takes the first one at the current place.
        for (const ReadingBookmark& bookmark : _sync->bookmarks()) {
            if (!id && !_cfi.isEmpty() && bookmark.locator() == _cfi)
                id = bookmark.id();
        }
        if (id)
            _sync->removeBookmark(*id);
        showMivoToast(this, AppStrings::of(this).text(QStringLiteral("readerBookmarkRemoved")));
        return;
    }
    // The page has not reported a place yet, so there is nothing to mark.
    if (_cfi.isEmpty())
        return;
    // The bookmark is named after the chapter, or after the percentage where the page gives no
    // chapter.
    const QString label =
        _chapter.isEmpty()
            ? AppStrings::of(this).text(QStringLiteral("readerAt"),
                                        {{QStringLiteral("percent"), _percent(_progress)}})
            : _chapter;
    _sync->addBookmark(_cfi, label, _progress);
    showMivoToast(this, AppStrings::of(this).text(QStringLiteral("readerBookmarkAdded")));
}

void EpubReaderScreen::_toggleZen() {
    switchZenKeepingFocus(
        [this] {
            // Entering zen mode closes the open panel, but the keys can open one again while it
            // lasts. The second function reads _zen when it is called, so it names the exit in zen
            // mode and the zen button outside it.
            _zen = !_zen;
            if (_zen)
                _panel = Panel::none;
            rebuild();
        },
        [this]() -> QWidget* { return _zen ? _zenExit : _zenButton; });
    _updateInteractive();
    // The page is told the mode and the exit's label as well, and can ask to leave through its
    // zenExit event.
    _send(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("zen")},
        {QStringLiteral("on"), _zen},
        {QStringLiteral("label"),
         readerLabelWithShortcut(AppStrings::of(this).text(QStringLiteral("readerZenExit")),
                                 ReaderCommand::zen)}});
}

// Works as a switch: asking for the panel that is open closes it, and asking for another replaces
// it.
void EpubReaderScreen::_openPanel(Panel panel) {
    _hidePopup();
    _panel = _panel == panel ? Panel::none : panel;
    // The offset is fixed at the opening and has to be known before rebuild, which makes the panel
    // and scrolls it there. A chapter reached later does not move the list.
    if (_panel == Panel::contents)
        _contentsScrollStart = _contentsOffset(_toc, _chapter);
    rebuild();
    _updateInteractive();
    if (_panel == Panel::search) {
        // Waits for the event loop, so that the field just built is on screen. By then the panel
        // may be gone or the screen hidden, hence the checks; with the screen as context the call
        // is dropped if the screen is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (_searchPanel && isVisible())
                _searchPanel->field()->editor()->setFocus(Qt::OtherFocusReason);
        });
    }
}

void EpubReaderScreen::_enterPanel() {
    // A panel opened by its key or its button takes the keyboard, as the search panel's field
    // does: its first row, else its close button, once its parts have shown.
    QTimer::singleShot(0, this, [this] {
        // Also the case in which the key closed the panel: the callers come here after _openPanel
        // whichever way it switched.
        if (_panel == Panel::none || !_panelFrame || !isVisible())
            return;
        // Looked for in the body first, so the close button in the frame is taken only when no row
        // can have the keyboard.
        QWidget* entry = _panelBody ? mivoEntryStop(_panelBody) : nullptr;
        if (!entry)
            entry = mivoEntryStop(_panelFrame);
        if (entry)
            entry->setFocus(Qt::OtherFocusReason);
    });
}

void EpubReaderScreen::_closePanel() {
    _panel = Panel::none;
    rebuild();
    // On a narrow window the open panel had hidden the page; this shows it again and has to come
    // after _panel is cleared.
    _updateInteractive();
    // The panel hands the keyboard back to its opener; the book takes it when nothing holds it.
    if (const QWidget* focused = QApplication::focusWidget(); !focused || !focused->isVisible())
        _focus->setFocus(Qt::OtherFocusReason);
}

// The target may be an href from the contents or a place from a heading, bookmark, highlight or
// search hit; the page takes both in the same message.
void EpubReaderScreen::_go(const QString& target) {
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("display")},
                      {QStringLiteral("target"), target}});
    _closePanel();
}

void EpubReaderScreen::_readAsPdf() {
    MivoNav::read(this).replace(MivoLinks::bookReader(_book.id(), QStringLiteral("pdf")));
}

void EpubReaderScreen::_measure() {
    // Only crossing wideFrom matters: it decides whether a panel stands beside the book or covers
    // it. Other resizes end at the comparison below.
    const bool wide = _panels->width() >= wideFrom;
    if (wide == _wide)
        return;
    _wide = wide;
    // Put off, because this runs inside the resize event of the panel layout, which rebuild may
    // itself change.
    QTimer::singleShot(0, this, [this] {
        rebuild();
        _updateInteractive();
    });
}

void EpubReaderScreen::_updateInteractive() {
    // The page is hidden under the editor, after a failure, and under a panel on a narrow window,
    // where the panel covers it. On a wide window the panel stands beside the page, which stays in
    // use.
    const bool hidden = _editorOpen || _failed || (_panel != Panel::none && !_wide);
    _webViewShown = _opened && !hidden;
    _bridge->setVisible(_webViewShown);
    _bridge->setInteractive(_webViewShown);
    // The book is one Tab stop: the page while it shows and takes the keyboard (the arrows turn
    // its pages there too, and screen readers read it), else the column. The column still holds
    // the keyboard where the screen gives it (_onKey leads Tab on from there).
    const bool pageIsTheStop = _webViewShown && !mivoTabStops(_bridge->view()).isEmpty();
    _focus->setFocusPolicy(pageIsTheStop ? Qt::ClickFocus : Qt::StrongFocus);
}

// --- Settings and search ----------------------------------------------------------------------

void EpubReaderScreen::_changeFont(int delta) {
    _setFontSize(_settings.fontSize + delta);
}

void EpubReaderScreen::_setFontSize(int size) {
    // A step past either end stops at the limit, so the keys can be pressed there again without
    // leaving the range.
    _settings.fontSize = std::clamp(size, smallestFont, largestFont);
    rebuild();
    _saveSettings();
}

void EpubReaderScreen::_setTheme(const QString& theme) {
    _settings.theme = theme;
    rebuild();
    _saveSettings();
}

void EpubReaderScreen::_saveSettings() {
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("settings")},
                      {QStringLiteral("theme"), _settings.theme},
                      {QStringLiteral("fontSize"), _settings.fontSize}});
    // The page has the new settings by now. If storing them fails, the change still holds for this
    // opening.
    try {
        _preferences->setText(settingsKey, _settingsText(_settings));
    } catch (...) {
    }
}

void EpubReaderScreen::_search() {
    const QString text = _searchPanel ? _searchPanel->text().trimmed() : QString();
    // A query of fewer than two characters is not sent, and the results of the last search stay as
    // they are.
    if (text.size() < 2)
        return;
    // The new id turns away batches of the previous search that are still on their way, so they
    // cannot mix with the hits cleared here.
    ++_searchId;
    _hits.clear();
    _searching = true;
    _query = text;
    rebuild();
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("search")},
                      {QStringLiteral("id"), _searchId},
                      {QStringLiteral("query"), text}});
}

void EpubReaderScreen::_clearSearch() {
    // With nothing to clear, no message is sent and the id stays the same.
    if (_query.isEmpty() && _hits.isEmpty() && !_searching)
        return;
    // Raised here too, so that late results do not fill the list just emptied.
    ++_searchId;
    _hits.clear();
    _searching = false;
    _query.clear();
    rebuild();
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("search")},
                      {QStringLiteral("id"), _searchId},
                      {QStringLiteral("query"), QString()}});
}

// --- Selection and highlights -------------------------------------------------------------------

void EpubReaderScreen::_hidePopup() {
    // Clears both sides: the popup and the selection in the page, and the target held here. A
    // caller that still needs _popup has to copy what it wants first.
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("hidePopup")}});
    _send(QJsonObject{{QStringLiteral("type"), QStringLiteral("clearSelection")}});
    _popup.reset();
}

void EpubReaderScreen::_pickColor(const QString& color) {
    if (!_popup)
        return;
    // Copied, because _hidePopup resets _popup before the target is used.
    const Popup target = *_popup;
    _hidePopup();
    // The highlight comes first: when a selection belongs to an existing one, that one is
    // recoloured rather than a second laid over it.
    if (target.highlightId) {
        _sync->updateAnnotation(*target.highlightId, color, std::nullopt);
    } else if (target.selection) {
        _sync->addAnnotation(target.selection->chapter, color, target.selection->cfiRange,
                             target.selection->text);
    }
}

void EpubReaderScreen::_editHighlight(std::optional<QString> id) {
    // An id given by the highlights panel comes before the popup's. If that highlight no longer
    // exists, the popup's selection, if there is one, becomes a new highlight.
    const std::optional<QString> targetId = id ? id : (_popup ? _popup->highlightId : std::nullopt);
    std::optional<ReadingAnnotation> highlight;
    if (targetId)
        highlight = _sync->annotationById(*targetId);
    std::optional<ReaderSelection> selection;
    if (!highlight && _popup)
        selection = _popup->selection;
    if (!highlight && !selection)
        return;
    _hidePopup();
    // Turns the reader's keys off and hides the page before the dialog opens. Both handlers below
    // take it back; a way out that did not would leave the reader without page and keys.
    _editorOpen = true;
    _updateInteractive();
    const QString color = highlight ? highlight->color() : QStringLiteral("yellow");
    const QString note = highlight ? highlight->note() : QString();
    const QString quote = highlight ? highlight->quote() : selection->text;
    QCoro::Task<std::optional<HighlightChoice>> editing =
        showHighlightEditor(this, color, note, quote, _rtlBook ? Qt::RightToLeft : Qt::LeftToRight);
    // The dialog is up now: kept so that it closes with the screen.
    for (HighlightEditorBody* body : window()->findChildren<HighlightEditorBody*>()) {
        // A dialog closed a moment ago may still be among the window's children while it goes, so
        // only one that is not closing is taken.
        const MivoModalRoute* route = MivoModalRoute::of(body);
        if (route && !route->isClosing())
            _editor = body;
    }
    runFor(
        this, std::move(editing),
        [highlight, selection](EpubReaderScreen& screen, std::optional<HighlightChoice> choice) {
            // Comes before the choice is looked at, so that a cancelled dialog gives the page back
            // as well.
            screen._editorOpen = false;
            screen._updateInteractive();
            if (!choice)
                return;
            // Both values were copied into the handler, since the popup is long gone. Without a
            // highlight there is a selection, because the check before the dialog returned when
            // both were missing.
            if (highlight) {
                screen._sync->updateAnnotation(highlight->id(), choice->first, choice->second);
            } else {
                screen._sync->addAnnotation(selection->chapter, choice->first, selection->cfiRange,
                                            selection->text, choice->second);
            }
        },
        [](EpubReaderScreen& screen, std::exception_ptr) {
            screen._editorOpen = false;
            screen._updateInteractive();
        });
}

// Takes the id by value: _onHighlightAction passes the one inside _popup, which _hidePopup
// destroys on the first line.
void EpubReaderScreen::_removeHighlight(QString id) {
    _hidePopup();
    runFor(
        this, _sync->removeAnnotation(id),
        [](EpubReaderScreen& screen, bool removed) {
            // The removal may end after the learner has left the page, and the message is then not
            // shown.
            if (removed && screen.isVisible())
                showMivoToast(&screen,
                              AppStrings::of(&screen).text(QStringLiteral("highlightRemoved")));
        },
        [](EpubReaderScreen&, std::exception_ptr) {});
}

// --- Building -----------------------------------------------------------------------------------

QWidget* EpubReaderScreen::panelWidget() const {
    return _panelFrame;
}

ReaderSearchPanel* EpubReaderScreen::searchPanel() const {
    return _searchPanel;
}

MivoScrollView* EpubReaderScreen::panelScroll() const {
    return _panelScroll;
}

// Brings the widgets in line with the fields and can be called after any change, however small.
// The frame's options and the rows of a panel are compared first and touched only when they
// differ.
void EpubReaderScreen::rebuild() {
    // Before _build has made the frame there are no widgets to bring in line.
    if (!_frame)
        return;
    const bool ready = isReady();

    if (_frame->options().bare != _zen) {
        MivoScreenOptions options = _frame->options();
        options.bare = _zen;
        _frame->setOptions(options);
    }
    // A panel that covers the book keeps its own close button clear of the zen exit.
    _zenExit->setVisible(_zen && (_panel == Panel::none || _wide));
    if (_zen)
        _zenExit->raise();

    _loading->setVisible(!_opened && !_failed);
    // The failure cover is also raised, since the panel layout was made after it and would
    // otherwise lie on top.
    _failure->setVisible(_failed);
    if (_failed)
        _failure->raise();

    _rebuildActions();
    _bottomBar->setVisible(ready && !_zen);
    _rebuildBottomBar();
    _rebuildPanel();
}

void EpubReaderScreen::_rebuildActions() {
    const AppStrings strings = AppStrings::of(this);
    const bool ready = isReady();
    // The button of the open panel takes the lighter colour. Bookmarks pass no command, as that
    // panel has no key, so its label names no shortcut.
    const auto panelButton = [&](MivoIconButton* button, Panel panel, const QString& key,
                                 std::optional<ReaderCommand> command) {
        const QString text = strings.text(key);
        button->setLabel(command ? readerLabelWithShortcut(text, *command) : text);
        button->setIconColor(_panel == panel ? panelOpen : MivoColors::muted);
        button->setEnabled(ready);
    };
    panelButton(_contentsButton, Panel::contents, QStringLiteral("readerContents"),
                ReaderCommand::contents);
    panelButton(_searchButton, Panel::search, QStringLiteral("readerSearch"),
                ReaderCommand::search);
    panelButton(_bookmarksButton, Panel::bookmarks, QStringLiteral("readerBookmarks"),
                std::nullopt);
    panelButton(_highlightsButton, Panel::highlights, QStringLiteral("highlightsTitle"),
                ReaderCommand::highlights);
    panelButton(_settingsButton, Panel::settings, QStringLiteral("readerTextSettings"),
                ReaderCommand::textSettings);
    // _bookmarkId comes with the page's last report, so the icon says whether the place now shown
    // has a bookmark.
    const bool marked = _bookmarkId.has_value();
    _bookmarkButton->setIcon(marked ? MivoIcon::bookmarkFilled : MivoIcon::bookmark);
    _bookmarkButton->setLabel(
        readerLabelWithShortcut(strings.text(marked ? QStringLiteral("readerRemoveBookmark")
                                                    : QStringLiteral("readerAddBookmark")),
                                ReaderCommand::bookmark));
    _bookmarkButton->setIconColor(marked ? amber : MivoColors::muted);
    _bookmarkButton->setEnabled(ready);
    _zenButton->setEnabled(ready);

    // On a narrow window the actions draw smaller, so that the book's title keeps its place
    // beside them.
    const int diameter = _wide ? 44 : 36;
    // The zen button stands for the whole row, as the buttons are resized together. The comparison
    // keeps the frame from being rebuilt each time this runs.
    if (_zenButton->sizeHint().width() != diameter) {
        for (MivoIconButton* button :
             {_contentsButton, _searchButton, _bookmarkButton, _bookmarksButton, _highlightsButton,
              _settingsButton, _zenButton, _pdfButton}) {
            if (!button)
                continue;
            button->setDiameter(diameter);
            button->setIconSize(_wide ? 22 : 20);
        }
        _frame->rebuild();
    }
}

void EpubReaderScreen::_rebuildBottomBar() {
    const AppStrings strings = AppStrings::of(this);
    const QString next = strings.text(QStringLiteral("readerNext"));
    const QString previous = strings.text(QStringLiteral("readerPrevious"));
    // In a right-to-left book the left arrow is named for the next page and goes off at the end.
    // At the start of such a book the right arrow is off and the left one works.
    _left->setLabel(_rtlBook ? next : previous);
    _left->setEnabled(_rtlBook ? !_atEnd : !_atStart);
    _right->setLabel(_rtlBook ? previous : next);
    _right->setEnabled(_rtlBook ? !_atStart : !_atEnd);
    const Qt::LayoutDirection interface = layoutDirection();
    _position->parentWidget()->setLayoutDirection(interface);
    const QString at = strings.text(QStringLiteral("readerAt"),
                                    {{QStringLiteral("percent"), _percent(_progress)}});
    // The chapter keeps the book's direction inside the line.
    const QChar isolate = _rtlBook ? QChar(0x2067) : QChar(0x2066);
    // U+2067 opens a right-to-left isolate and U+2066 a left-to-right one, and U+2069 closes
    // either, so a chapter name in the other direction cannot reorder the percentage beside it.
    _position->setText(_chapter.isEmpty()
                           ? at
                           : isolate + _chapter + QChar(0x2069) + QStringLiteral("  ·  ") + at);
    _position->setTextDirection(interface);
    ReaderScrubber::Inputs inputs;
    // A drag under way outranks the reported progress, and with neither the slider stands at 0.
    // The clamp keeps a report such as 1.02 on the track.
    inputs.value = std::clamp(_preview.value_or(_progress.value_or(0)), 0.0, 1.0);
    inputs.onPreview = [this](qreal value) { _seekPreviewTo(value); };
    inputs.onCommit = [this](qreal value) { _seekCommit(value); };
    inputs.onStep = [this](qreal value, int direction) { _seekStep(value, direction); };
    inputs.labelFor = [this](qreal value) {
        return AppStrings::of(this).text(QStringLiteral("readerAt"),
                                         {{QStringLiteral("percent"), _percent(value)}});
    };
    inputs.label = strings.text(QStringLiteral("readerSeek"));
    inputs.rtl = _rtlBook;
    _scrubber->setInputs(std::move(inputs));
}

void EpubReaderScreen::_rebuildPanel() {
    // Zen mode shows an open panel too, as the book view beside or under it needs.
    const Panel shown = _panel;
    if (shown == Panel::none) {
        if (_panelFrame)
            _panels->setPanel(nullptr);
        // Forgetting the kind of panel makes the next opening build it anew instead of refilling
        // the old one.
        _shownPanel = Panel::none;
        return;
    }
    const AppStrings strings = AppStrings::of(this);
    if (shown == Panel::search) {
        ReaderSearchPanel::Inputs inputs;
        inputs.query = _query;
        // A running search says so even when hits have already come, and no query gives no status.
        // The message for no results therefore waits until the search is done.
        inputs.status = _searching         ? strings.text(QStringLiteral("readerSearching"))
                        : _query.isEmpty() ? QString()
                        : _hits.isEmpty()
                            ? strings.text(QStringLiteral("readerNoResults"))
                            : strings.text(QStringLiteral("readerResults"),
                                           {{QStringLiteral("count"), int(_hits.size())}});
        inputs.resultCount = int(_hits.size());
        // Rows are built on demand, perhaps after the hits were cleared; value() then gives an
        // empty hit instead of reading past the list. The tap handler keeps its own copy of the
        // place.
        inputs.itemBuilder = [this](int index) -> QWidget* {
            const SearchHit hit = _hits.value(index);
            auto* result =
                new SearchResultRow(SearchExcerpt::clean(hit.excerpt), _query, hit.chapter,
                                    _rtlBook ? Qt::RightToLeft : Qt::LeftToRight);
            connect(result, &MivoPressable::tapped, this, [this, cfi = hit.cfi] { _go(cfi); });
            return result;
        };
        inputs.onSubmit = [this] { _search(); };
        inputs.onClear = [this] { _clearSearch(); };
        // The open panel stays and only its inputs change, so results coming in do not disturb the
        // field the learner types in.
        if (_shownPanel == Panel::search && _searchPanel) {
            _searchPanel->setInputs(std::move(inputs));
            return;
        }
        const std::optional<AccountProfile>& account = SessionScope::read(this).account();
        std::optional<RecentSearches> recent;
        // Recent searches are kept by account; without one the panel gets none.
        if (account)
            recent.emplace(_recentStore, account->id());
        _searchPanel = new ReaderSearchPanel(std::move(inputs), std::move(recent));
        _searchPanel->setText(_query); // the field keeps the last search over closing the panel
        _panelBody = _searchPanel;
    } else {
        // One scroll holder per opening of a panel: a change refills its rows in place, so the
        // list stays where the learner scrolled it.
        const QString content = _panelContent(shown);
        if (_shownPanel == shown && _panelBody && _panelRows) {
            // Page turns and sync changes rebuild often. Comparing the text leaves the rows, and
            // the keyboard in them, alone while nothing they show has changed.
            if (content != _panelShown) {
                _panelShown = content;
                _fillPanel(shown);
            }
            return;
        }
        const bool listed = shown == Panel::contents || shown == Panel::bookmarks;
        // The rows scroll in a view that cuts what lies outside it: the edge rows keep room
        // inside it for their focus rings.
        const int ring = int(MivoFocusRing::gap);
        auto* holder = new QWidget;
        // What the ring takes from the outer margins the inner ones give back: the sides add up to
        // (12 - ring) + ring = 12, and the gap below the header to 8.
        auto* layout = column(holder, listed ? 8 - ring : 0);
        if (listed)
            layout->setContentsMargins(12 - ring, 0, 12 - ring, 12 - ring);
        _panelHeader = new QWidget;
        column(_panelHeader, 0)->setContentsMargins(listed ? ring : 0, 0, listed ? ring : 0, 0);
        layout->addWidget(_panelHeader);
        _panelRows = new QWidget;
        auto* rows = column(_panelRows, shown == Panel::highlights ? 4
                                        : shown == Panel::settings ? 12
                                                                   : 0);
        if (listed)
            rows->setContentsMargins(ring, ring, ring, ring);
        else if (shown == Panel::highlights)
            rows->setContentsMargins(12, ring, 12, 12);
        else if (shown == Panel::settings)
            rows->setContentsMargins(20, 4, 20, 20);
        _panelScroll = new MivoScrollView(_panelRows);
        layout->addWidget(_panelScroll, 1);
        _panelBody = holder;
        _panelShown = content;
        _fillPanel(shown);
        // Scrolls after the filling, as an empty list has no range to scroll in.
        _scrollPanelToStart(shown);
    }
    const QString title =
        strings.text(shown == Panel::contents     ? QStringLiteral("readerContents")
                     : shown == Panel::search     ? QStringLiteral("readerSearch")
                     : shown == Panel::bookmarks  ? QStringLiteral("readerBookmarks")
                     : shown == Panel::highlights ? QStringLiteral("highlightsTitle")
                                                  : QStringLiteral("readerTextSettings"));
    // Reached only for a panel newly opened; refreshing an open one returned above, so the frame
    // and its close button stay as they are.
    auto* panel = new ReaderPanel(
        title, [this] { _closePanel(); }, _panelBody, _panels);
    _panelFrame = panel;
    _shownPanel = shown;
    _panels->setPanel(panel);
}

QWidget* EpubReaderScreen::_empty(const QString& text) {
    auto* box = new QWidget;
    auto* layout = column(box, 0);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* message = new DirectedText(text, MivoText::small().withColor(MivoColors::muted));
    layout->addWidget(message);
    layout->addStretch(1);
    return box;
}

QWidget* EpubReaderScreen::_row(std::function<void()> onTap, const QString& label, bool current,
                                int indent, const QString& subtitle, QWidget* trailing) {
    auto* entry = new PanelRow(current);
    entry->setLabel(label);
    entry->setLayoutDirection(_rtlBook ? Qt::RightToLeft : Qt::LeftToRight);
    auto* layout = row(entry, 8);
    // A contents entry of depth 2 comes with an indent of 28, so its left margin is 44.
    layout->setContentsMargins(16 + indent, 10, 8, 10);
    auto* texts = new QWidget;
    auto* lines = column(texts, 2);
    if (!subtitle.isEmpty()) {
        auto* caption =
            new DirectedText(subtitle, MivoText::caption().withColor(MivoColors::muted));
        caption->setMaxLines(1);
        caption->setEllipsis(true);
        lines->addWidget(caption);
    }
    auto* text = new DirectedText(
        label, MivoText::small().withColor(current ? currentText : MivoColors::text));
    text->setMaxLines(3);
    text->setEllipsis(true);
    lines->addWidget(text);
    layout->addWidget(texts, 1);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    // With this screen as context, the connection ends when either the row or the screen goes.
    connect(entry, &MivoPressable::tapped, this, std::move(onTap));
    return entry;
}

// What the open panel shows, as text: the rows are refilled only when it changes.
QString EpubReaderScreen::_panelContent(Panel panel) const {
    // The language and the book's direction belong to every panel, as a change of either alters
    // all its rows.
    QStringList parts{AppStrings::of(this).languageCode(), QString::number(int(_rtlBook))};
    switch (panel) {
    case Panel::contents:
        parts << QString::number(int(_headingsTab)) << QString::number(int(_headingsReported))
              << _chapter;
        for (const TocEntry& entry : _toc)
            parts << entry.label << entry.href << QString::number(entry.depth);
        for (const HeadingEntry& heading : _headings)
            parts << heading.title << heading.cfi << QString::number(heading.level);
        break;
    case Panel::bookmarks:
        parts << _bookmarkId.value_or(QString()) << QString::number(_progress.value_or(-1));
        for (const ReadingBookmark& bookmark : _sync->bookmarks())
            parts << bookmark.id() << bookmark.locator() << bookmark.label()
                  << QString::number(bookmark.progress().value_or(-1));
        break;
    case Panel::highlights:
        // The labels of the contents count here although they are not shown, because
        // _highlightOrder sorts the rows by them.
        for (const TocEntry& entry : _toc)
            parts << entry.label;
        for (const ReadingAnnotation& highlight : _sync->annotations())
            parts << highlight.id() << highlight.locator() << highlight.quote() << highlight.color()
                  << highlight.note() << highlight.chapter();
        break;
    case Panel::settings:
        parts << QString::number(_settings.fontSize) << _settings.theme;
        break;
    // The search panel is refreshed through its inputs and has no text to compare.
    case Panel::search:
    case Panel::none:
        break;
    }
    // The separator is a control character, so that "ab" with "c" does not read the same as "a"
    // with "bc".
    return parts.join(QChar(0x1F));
}

// Replaces the rows inside the standing scroll holder in four steps: note who has the keyboard,
// drop the old widgets, build and show the new ones, then give the keyboard back. The first step
// must come before the dropping, which loses the answer.
void EpubReaderScreen::_fillPanel(Panel panel) {
    auto* header = static_cast<QVBoxLayout*>(_panelHeader->layout());
    auto* rows = static_cast<QVBoxLayout*>(_panelRows->layout());
    // A named part that has the keyboard (a theme, a text size) gets it back in the new rows.
    const QWidget* focus = QApplication::focusWidget();
    const QString focused =
        focus && _panelRows->isAncestorOf(focus) ? focus->objectName() : QString();
    // Else the row that had it (a highlight whose remove button was pressed) gives it to the row
    // then in its place.
    int focusedRow = -1;
    for (int index = 0; focus && index < rows->count(); ++index) {
        const QWidget* widget = rows->itemAt(index)->widget();
        if (widget && (widget == focus || widget->isAncestorOf(focus)))
            focusedRow = index;
    }
    for (QLayout* layout : {static_cast<QLayout*>(header), static_cast<QLayout*>(rows)}) {
        // takeAt hands the item over, so it is deleted here. The widget goes later, because this
        // may run inside its own tap handler: a tapped theme chip leads through _setTheme and
        // rebuild to this line.
        while (QLayoutItem* item = layout->takeAt(0)) {
            dropLater(item->widget());
            delete item;
        }
    }
    if (panel == Panel::contents)
        _contentsInto(header, rows);
    else if (panel == Panel::bookmarks)
        _bookmarksInto(header, rows);
    else if (panel == Panel::highlights)
        _highlightsInto(rows);
    else
        _settingsInto(rows);
    // The highlights and the settings put nothing in the header, which would otherwise keep its
    // place in the layout.
    _panelHeader->setVisible(header->count() > 0);
    // The new rows show at once rather than after the next layout pass, which would otherwise
    // measure the list without them and pull its scroll back to the top.
    for (QLayout* layout : {static_cast<QLayout*>(header), static_cast<QLayout*>(rows)}) {
        for (int index = 0; index < layout->count(); ++index) {
            QWidget* widget = layout->itemAt(index)->widget();
            // A widget already shown or hidden on purpose keeps that state.
            if (widget && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
                widget->show();
        }
    }
    // The old rows are hidden until they go.
    MivoPressable* part = nullptr;
    if (!focused.isEmpty()) {
        for (MivoPressable* named : _panelRows->findChildren<MivoPressable*>(focused)) {
            if (!named->isHidden())
                part = named;
        }
    }
    if (!part && focusedRow >= 0) {
        // Walks up from the old index to the nearest row that can take the keyboard. With five
        // highlights and the last one, index 4, removed, four rows and the stretch remain: index 4
        // is the stretch, which has no widget, so the row at 3 gets it.
        for (int index = std::min(focusedRow, rows->count() - 1); index >= 0; --index) {
            QWidget* widget = rows->itemAt(index)->widget();
            if (widget && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus) {
                widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    if (!part || !part->parentWidget())
        return;
    // A size button at its end is off: the other one of its row takes the keyboard.
    QList<MivoPressable*> row{part};
    // The part itself stands first in the list, so it is preferred and its neighbours are tried
    // only when it is disabled.
    row += part->parentWidget()->findChildren<MivoPressable*>(Qt::FindDirectChildrenOnly);
    for (MivoPressable* candidate : std::as_const(row)) {
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// A contents panel opens with the current chapter's entry in sight; the headings tab starts at
// its top.
void EpubReaderScreen::_scrollPanelToStart(Panel panel) {
    if (!_panelScroll)
        return;
    // The stored offset was worked out from the contents entries, so it means nothing for the
    // headings or the other panels.
    const int offset = panel == Panel::contents && !_headingsTab ? _contentsScrollStart : 0;
    // A guarded pointer, because the panel may be closed before the delayed call runs.
    QPointer<MivoScrollView> view = _panelScroll;
    view->verticalScrollBar()->setValue(offset);
    // A scroll bar cuts a value to its present range, which may not cover the new rows until they
    // are laid out, so the offset is set once more after the event loop.
    if (offset > 0) {
        QTimer::singleShot(0, this, [view, offset] {
            if (view)
                view->verticalScrollBar()->setValue(offset);
        });
    }
}

void EpubReaderScreen::_contentsInto(QVBoxLayout* header, QVBoxLayout* rows) {
    const AppStrings strings = AppStrings::of(this);
    auto* tabs = new QWidget;
    auto* tabRow = row(tabs, 8);
    auto* contentsTab = new PanelTab(strings.text(QStringLiteral("readerContents")), !_headingsTab);
    connect(contentsTab, &MivoPressable::tapped, this, [this] { _showHeadingsTab(false); });
    auto* headingsTab = new PanelTab(strings.text(QStringLiteral("readerHeadings")), _headingsTab);
    connect(headingsTab, &MivoPressable::tapped, this, [this] { _showHeadingsTab(true); });
    tabRow->addWidget(contentsTab, 1);
    tabRow->addWidget(headingsTab, 1);
    header->addWidget(tabs);

    if (!_headingsTab) {
        if (_toc.isEmpty())
            rows->addWidget(_empty(strings.text(QStringLiteral("readerNoContents"))));
        // The entry whose label equals the reported chapter shows as current. The indent grows by
        // 14 with each depth, from none at depth 0.
        for (const TocEntry& entry : _toc)
            rows->addWidget(_row([this, href = entry.href] { _go(href); }, entry.label,
                                 entry.label == _chapter, entry.depth * 14, {}, nullptr));
    } else {
        if (_headings.isEmpty())
            rows->addWidget(
                _empty(strings.text(_headingsReported ? QStringLiteral("readerHeadingsNone")
                                                      : QStringLiteral("readerHeadingsScanning"))));
        // Heading levels begin at 1, so level 1 has no indent and level 3 has 28. None is marked
        // as current.
        for (const HeadingEntry& heading : _headings)
            rows->addWidget(_row([this, cfi = heading.cfi] { _go(cfi); }, heading.title, false,
                                 (heading.level - 1) * 14, {}, nullptr));
    }
    // Takes up the height left over, so that a few rows stay together at the top.
    rows->addStretch(1);
}

void EpubReaderScreen::_showHeadingsTab(bool headings) {
    if (_headingsTab == headings)
        return;
    _headingsTab = headings;
    rebuild();
    // The rebuild has put other rows in the same scroll view, which would keep the old tab's
    // offset; the contents go back to where they opened.
    _scrollPanelToStart(_shownPanel);
}

void EpubReaderScreen::_bookmarksInto(QVBoxLayout* header, QVBoxLayout* rows) {
    const AppStrings strings = AppStrings::of(this);
    const bool marked = _bookmarkId.has_value();
    auto* toggle = new MivoButton(strings.text(marked ? QStringLiteral("readerRemoveBookmark")
                                                      : QStringLiteral("readerAddBookmark")),
                                  MivoButtonKind::outline);
    toggle->setCompact(true);
    toggle->setIcon(marked ? MivoIcon::bookmarkFilled : MivoIcon::bookmark);
    connect(toggle, &MivoPressable::tapped, this, [this] { _toggleBookmark(); });
    header->addWidget(toggle);

    // A copy, because sorting must not disturb the list held by _sync. Bookmarks without a
    // progress count as 0 and come first, and the stable sort keeps equal ones in their order.
    QList<ReadingBookmark> bookmarks = _sync->bookmarks();
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const ReadingBookmark& a, const ReadingBookmark& b) {
                         return a.progress().value_or(0) < b.progress().value_or(0);
                     });
    if (bookmarks.isEmpty())
        rows->addWidget(_empty(strings.text(QStringLiteral("readerNoBookmarks"))));
    for (const ReadingBookmark& bookmark : bookmarks) {
        auto* remove =
            iconButton(MivoIcon::x, strings.text(QStringLiteral("readerRemoveBookmark")), 36, 18);
        // Removes by the id, not by the place in the list, since the rows are sorted and may have
        // changed by the time of the tap.
        connect(remove, &MivoPressable::tapped, this,
                [this, id = bookmark.id()] { _sync->removeBookmark(id); });
        const QString subtitle =
            bookmark.progress()
                ? strings.text(QStringLiteral("readerAt"),
                               {{QStringLiteral("percent"), _percent(bookmark.progress())}})
                : QString();
        rows->addWidget(_row([this, locator = bookmark.locator()] { _go(locator); },
                             bookmark.label().isEmpty()
                                 ? strings.text(QStringLiteral("readerBookmark"))
                                 : bookmark.label(),
                             _bookmarkId && *_bookmarkId == bookmark.id(), 0, subtitle, remove));
    }
    rows->addStretch(1);
}

void EpubReaderScreen::_settingsInto(QVBoxLayout* layout) {
    const AppStrings strings = AppStrings::of(this);
    layout->addWidget(new DirectedText(strings.text(QStringLiteral("readerFontSize")),
                                       MivoText::small().withColor(MivoColors::muted)));
    auto* sizes = new QWidget;
    auto* sizeRow = row(sizes, 8);
    auto* smaller =
        iconButton(MivoIcon::minus, strings.text(QStringLiteral("readerSmaller")), 44, 22);
    // The object names in this panel serve _fillPanel: each change of size or theme refills it,
    // and the name finds the new button that takes the keyboard over.
    smaller->setObjectName(QStringLiteral("readerSmaller"));
    // At the limit the button goes off, and _fillPanel then passes the keyboard to the other one.
    smaller->setEnabled(_settings.fontSize > smallestFont);
    connect(smaller, &MivoPressable::tapped, this,
            [this] { _setFontSize(_settings.fontSize - fontStep); });
    auto* larger = iconButton(MivoIcon::plus, strings.text(QStringLiteral("readerLarger")), 44, 22);
    larger->setObjectName(QStringLiteral("readerLarger"));
    larger->setEnabled(_settings.fontSize < largestFont);
    connect(larger, &MivoPressable::tapped, this,
            [this] { _setFontSize(_settings.fontSize + fontStep); });
    auto* size = new DirectedText(
        strings.text(QStringLiteral("percent"), {{QStringLiteral("percent"), _settings.fontSize}}),
        MivoText::body());
    size->setObjectName(QStringLiteral("fontSize"));
    size->setAlignment(Qt::AlignHCenter);
    size->setTextDirection(Qt::LeftToRight);
    sizeRow->addWidget(smaller);
    sizeRow->addWidget(size, 1);
    sizeRow->addWidget(larger);
    layout->addWidget(sizes);
    layout->addWidget(new DirectedText(strings.text(QStringLiteral("readerTheme")),
                                       MivoText::small().withColor(MivoColors::muted)));
    auto* chips = new QWidget;
    auto* chipRow = row(chips, 8);
    // The three keys are written out so that the key checker sees them.
    const QList<std::pair<QString, QString>> themes{
        {QStringLiteral("dark"), strings.text(QStringLiteral("readerThemeDark"))},
        {QStringLiteral("sepia"), strings.text(QStringLiteral("readerThemeSepia"))},
        {QStringLiteral("light"), strings.text(QStringLiteral("readerThemeLight"))}};
    for (const auto& [theme, label] : themes) {
        auto* chip = new MivoFilterChip(label, _settings.theme == theme);
        chip->setObjectName(QStringLiteral("theme-") + theme);
        // The handler keeps its own copy of the name, because theme refers into the local list,
        // which is gone when the chip is tapped.
        connect(chip, &MivoPressable::tapped, this, [this, name = theme] { _setTheme(name); });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    layout->addWidget(chips);
    layout->addStretch(1);
}

void EpubReaderScreen::_highlightsInto(QVBoxLayout* rows) {
    const AppStrings strings = AppStrings::of(this);
    // Sorting is done on positions, so the list of _sync is read in place and keeps its order.
    const QList<ReadingAnnotation>& annotations = _sync->annotations();
    if (annotations.isEmpty()) {
        rows->addWidget(_empty(strings.text(QStringLiteral("highlightsEmpty"))));
        return;
    }
    const Qt::LayoutDirection direction = _rtlBook ? Qt::RightToLeft : Qt::LeftToRight;
    for (int position : _highlightOrder(_toc, annotations)) {
        // Each row works on a copy, and its handlers take only the id or the locator, so a later
        // change of the list does not reach them.
        const ReadingAnnotation highlight = annotations[position];
        auto* entry = new PanelRow(false);
        entry->setObjectName(QStringLiteral("highlight"));
        entry->setLabel(highlight.quote());
        auto* layout = row(entry, 10);
        layout->setContentsMargins(10, 10, 6, 10);
        auto* bar = new QWidget;
        bar->setFixedSize(4, 40);
        // A plain widget paints no background of its own; filling it from the palette's Window
        // colour draws the bar.
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, highlightColor(highlight.color()));
        bar->setPalette(palette);
        layout->addWidget(bar, 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* lines = column(texts, 4);
        if (!highlight.chapter().isEmpty()) {
            auto* chapter = new DirectedText(highlight.chapter(),
                                             MivoText::caption().withColor(MivoColors::muted));
            chapter->setMaxLines(1);
            chapter->setEllipsis(true);
            chapter->setTextDirection(direction);
            lines->addWidget(chapter);
        }
        auto* quote = new DirectedText(highlight.quote(), MivoText::small());
        quote->setMaxLines(4);
        quote->setEllipsis(true);
        quote->setTextDirection(direction);
        lines->addWidget(quote);
        // Without a note the line and its picture are left out, so the row is no taller than the
        // quote needs.
        if (!highlight.note().isEmpty()) {
            auto* noteRow = new QWidget;
            auto* noteLine = row(noteRow, 6);
            // A picture beside the note, not a button: nothing to press, nothing to name.
            noteLine->addWidget(new TutorGlyph(MivoIcon::note, 14, currentText), 0, Qt::AlignTop);
            auto* note =
                new DirectedText(highlight.note(), MivoText::small().withColor(currentText));
            note->setObjectName(QStringLiteral("note"));
            note->setMaxLines(4);
            note->setEllipsis(true);
            note->setTextDirection(direction);
            noteLine->addWidget(note, 1);
            lines->addWidget(noteRow);
        }
        layout->addWidget(texts, 1);
        auto* edit = iconButton(MivoIcon::pencil,
                                strings.text(QStringLiteral("highlightEditTitle")), 36, 18);
        // Passes the id, so the editor opens for this highlight without a popup in the page.
        connect(edit, &MivoPressable::tapped, this,
                [this, id = highlight.id()] { _editHighlight(id); });
        auto* remove =
            iconButton(MivoIcon::trash, strings.text(QStringLiteral("highlightRemove")), 36, 18);
        connect(remove, &MivoPressable::tapped, this,
                [this, id = highlight.id()] { _sync->removeAnnotation(id); });
        layout->addWidget(edit, 0, Qt::AlignTop);
        layout->addWidget(remove, 0, Qt::AlignTop);
        // A tap on the row outside its two buttons leads to the highlight's place in the book and
        // closes the panel.
        connect(entry, &MivoPressable::tapped, this,
                [this, locator = highlight.locator()] { _go(locator); });
        rows->addWidget(entry);
    }
    rows->addStretch(1);
}

} // namespace mivo
