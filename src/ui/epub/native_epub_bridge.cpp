#include "ui/epub/native_epub_bridge.h"

#include <QBuffer>
#include <QDebug>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWheelEvent>

namespace mivo {

namespace {

const QString channelScript = QStringLiteral("/qtwebchannel/qwebchannel.js");

// The folder of a resource page, with its trailing slash ("/assets/web/reader/").
QString folderOf(const QUrl& page) {
    const QString path = page.path();
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Lets the page load only its own folder's resources, the web channel's script and addresses of
// the book scheme (whose handler serves the one book of this page and nothing else); everything
// else (files, the network, other resources) is refused. The book's parts live in the page's
// memory and never come this way.
class ReaderRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    ReaderRequestFilter(QString folder, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , _folder(std::move(folder)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allowed = scheme == QLatin1String("blob") || scheme == QLatin1String("data") ||
                       scheme == QLatin1String(NativeEpubBridge::bookScheme);
        if (scheme == QLatin1String("qrc")) {
            const QString path = url.path();
            allowed = !path.contains(QLatin1String("/../")) &&
                      (path == channelScript || path.startsWith(_folder));
        }
        if (!allowed) {
            qDebug().noquote() << "epub reader: refused " + url.toDisplayString();
            info.block(true);
        }
    }

private:
    QString _folder;
};

// Serves the book of the current opening, read in pieces from the bytes the reader holds (no
// copy of them is made), at an address nobody can guess; any other address of the scheme is not
// found.
class BookSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setBook(const QUrl& address, const QByteArray& bytes) {
        _address = address;
        _bytes = bytes;
    }
    [[nodiscard]] const QUrl& address() const { return _address; }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (_address.isEmpty() || job->requestUrl() != _address ||
            job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* device = new QBuffer(job);
        device->setData(_bytes);
        device->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("application/epub+zip"), device);
    }

private:
    QUrl _address;
    QByteArray _bytes;
};

} // namespace

void registerEpubBookScheme() {
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(NativeEpubBridge::bookScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    Q_UNUSED(registered);
}

// The object the page reaches as "mivo": it takes one value and hands on only text.
class EpubChannelEndpoint final : public QObject {
    Q_OBJECT

public:
    explicit EpubChannelEndpoint(NativeEpubBridge* bridge)
        : _bridge(bridge) {}

public slots:
    void post(const QJsonValue& value) {
        if (_bridge)
            _bridge->handlerCall(value);
    }

private:
    QPointer<NativeEpubBridge> _bridge;
};

class ReaderWebPage final : public QWebEnginePage {
public:
    ReaderWebPage(QWebEngineProfile* profile, QUrl page, QObject* parent)
        : QWebEnginePage(profile, parent)
        , _page(std::move(page)) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        qDebug().noquote() << "epub reader: " + message;
    }

    // The page itself, and in its frames only what lives in its memory.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame)
            return url == _page;
        const QString scheme = url.scheme();
        return scheme == QLatin1String("blob") || scheme == QLatin1String("about") ||
               scheme == QLatin1String("data");
    }

private:
    QUrl _page;
};

// The element the reader places: the web view on a profile of its own that keeps nothing on disk.
class EpubPageView final : public QWidget {
public:
    EpubPageView(const QUrl& page, NativeEpubBridge* bridge)
        : _profile(new QWebEngineProfile(this))
        , _books(new BookSchemeHandler(_profile)) {
        _profile->setUrlRequestInterceptor(new ReaderRequestFilter(folderOf(page), _profile));
        _profile->installUrlSchemeHandler(NativeEpubBridge::bookScheme, _books);
        _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

        _web = new QWebEngineView(this);
        _web->setContextMenuPolicy(Qt::NoContextMenu);
        auto* webPage = new ReaderWebPage(_profile, page, _web);
        webPage->setBackgroundColor(Qt::transparent);
        QWebEngineSettings* settings = webPage->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        _channel = new QWebChannel(webPage);
        auto* endpoint = new EpubChannelEndpoint(bridge);
        endpoint->setParent(_channel);
        _channel->registerObject(QStringLiteral("mivo"), endpoint);
        webPage->setWebChannel(_channel);
        _web->setPage(webPage);
        connect(webPage, &QWebEnginePage::loadFinished, this, [this] { applyDisplay(); });
        // The web view and the engine's own widget inside it hold the keyboard while the book has
        // it; a screen reader hears them as Tab passes, so they go by the page's name (the book's).
        connect(webPage, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            _web->setAccessibleName(title);
            for (QWidget* inner : _web->findChildren<QWidget*>())
                if (inner->focusPolicy() != Qt::NoFocus)
                    inner->setAccessibleName(title);
        });

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_web);
        // Whoever gives the view the keyboard gives it to the page.
        setFocusProxy(_web);

        webPage->load(page);
    }

    ~EpubPageView() override {
        // The page goes before its profile.
        delete _web;
    }

    [[nodiscard]] QWebEnginePage* page() const { return _web ? _web->page() : nullptr; }
    [[nodiscard]] BookSchemeHandler* books() const { return _books; }

    void setDisplay(bool visible, bool interactive) {
        _visible = visible;
        _interactive = interactive;
        applyDisplay();
    }

    // Opacity is the page's own (so it keeps running and laid out while unseen), set from a
    // world of our own that the page's script does not share. A page out of sight takes no
    // keyboard either: Tab passes it (and the stops inside it) by, and the keyboard it held goes on
    // to the next stop.
    void applyDisplay() {
        if (QWebEnginePage* p = page())
            p->runJavaScript(QStringLiteral("document.documentElement.style.opacity = '%1';")
                                 .arg(_visible ? 1 : 0),
                             QWebEngineScript::ApplicationWorld);
        _web->setEnabled(_visible);
        applyPointer();
    }

protected:
    bool event(QEvent* e) override {
        // The web view puts up its drawing surface as a child when shown; it follows the flags.
        if (e->type() == QEvent::ChildPolished)
            applyPointer();
        return QWidget::event(e);
    }

private:
    // No zooming (the reader's own font size is the one size control): the zoom gestures never
    // reach the web view's surface.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Wheel &&
            (static_cast<QWheelEvent*>(e)->modifiers() & Qt::ControlModifier))
            return true;
        if (e->type() == QEvent::NativeGesture)
            return true;
        return QWidget::eventFilter(watched, e);
    }

    void applyPointer() {
        for (QWidget* child : findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents, !_interactive);
            child->removeEventFilter(this);
            child->installEventFilter(this);
            if (auto* surface = qobject_cast<QQuickWidget*>(child))
                keepFromScreenReaders(surface->quickWindow());
        }
    }

    // The web view draws through a window that is never shown, which a screen reader would list
    // beside the application's own (as "Offscreen"). Marked as a popup, a kind of window that is
    // not listed, it stays out of that list; it has no window on screen, so the mark changes
    // nothing else.
    static void keepFromScreenReaders(QQuickWindow* window) {
        if (window && !window->isVisible() && window->type() != Qt::Popup)
            window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Popup);
    }

    QWebEngineProfile* _profile;
    BookSchemeHandler* _books;
    QPointer<QWebEngineView> _web;
    QWebChannel* _channel = nullptr;
    bool _visible = true;
    bool _interactive = true;
};

QUrl NativeEpubBridge::readerPage() {
    return QUrl(QStringLiteral("qrc:/assets/web/reader/reader.html"));
}

NativeEpubBridge::NativeEpubBridge(const QUrl& page) {
    // The engine takes the book scheme only before its first profile exists.
    registerEpubBookScheme();
    _view = new EpubPageView(page, this);
}

NativeEpubBridge::~NativeEpubBridge() {
    dispose();
    if (_view && !_view->parent())
        delete _view;
}

QWidget* NativeEpubBridge::view() const {
    return _view;
}

QWebEnginePage* NativeEpubBridge::page() const {
    return _view ? _view->page() : nullptr;
}

void NativeEpubBridge::send(const QJsonObject& message, const QByteArray& data) {
    if (_disposed)
        return;
    if (_ready)
        _post(message, data);
    else
        _queue.append({message, data});
}

void NativeEpubBridge::setVisible(bool visible) {
    _visible = visible;
    _applyDisplay();
}

void NativeEpubBridge::setInteractive(bool interactive) {
    _interactive = interactive;
    _applyDisplay();
}

void NativeEpubBridge::_applyDisplay() {
    if (_view && !_disposed)
        _view->setDisplay(_visible, _interactive);
}

void NativeEpubBridge::dispose() {
    _disposed = true;
    _queue.clear();
    if (_view)
        _view->books()->setBook(QUrl(), QByteArray());
}

QUrl NativeEpubBridge::bookAddress() const {
    return _view ? _view->books()->address() : QUrl();
}

void NativeEpubBridge::handlerCall(const QJsonValue& first) {
    if (first.isString())
        _onMessage(first.toString());
}

void NativeEpubBridge::_onMessage(const QString& text) {
    if (_disposed)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    const QString type = message.value(QLatin1String("type")).toString();
    if (type == QLatin1String("error"))
        qDebug().noquote() << "epub reader error: " + text;
    if (type == QLatin1String("ready")) {
        _ready = true;
        const auto queued = std::exchange(_queue, {});
        for (const auto& [queuedMessage, bytes] : queued)
            _post(queuedMessage, bytes);
    }
    // Delivered after the current call returns, in arrival order, and only while not disposed.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (!_disposed)
                emit event(message);
        },
        Qt::QueuedConnection);
}

QString NativeEpubBridge::expressionFor(const QJsonObject& message, const QUrl& book) {
    // A text once more as JSON: a string literal that JavaScript reads the same way.
    const auto literal = [](const QString& text) {
        const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    };
    const QString json = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    const QString address =
        book.isEmpty() ? QStringLiteral("undefined") : literal(book.toString(QUrl::FullyEncoded));
    return QStringLiteral("window.__mivoReceive(") + literal(json) + QStringLiteral(", ") +
           address + QLatin1Char(')');
}

void NativeEpubBridge::_post(const QJsonObject& message, const QByteArray& data) {
    QWebEnginePage* target = page();
    if (!target || _disposed)
        return;
    QUrl book;
    if (!data.isNull()) {
        // A new address for every book handed over: the one before is no longer served.
        book = QUrl(QString::fromLatin1(bookScheme) + QLatin1Char(':') +
                    QUuid::createUuid().toString(QUuid::WithoutBraces));
        _view->books()->setBook(book, data);
    }
    target->runJavaScript(expressionFor(message, book), QWebEngineScript::MainWorld);
}

} // namespace mivo

#include "native_epub_bridge.moc"
