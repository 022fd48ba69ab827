#pragma once

#include "ui/epub/epub_bridge.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <utility>

class QWebChannel;
class QWebEnginePage;
class QWebEngineView;

namespace mivo {

class EpubChannelEndpoint;
class EpubPageView;

// The bridge over a reader page in a web view of its own. The page loads from the application's
// resources; it, the web channel's script and the one book handed to it (at an address of the
// book scheme that names nothing else) are all it may load.
class NativeEpubBridge final : public EpubBridge {
    Q_OBJECT

public:
    // The reader page; tests give a page of their own from the same kind of resource folder.
    static QUrl readerPage();

    explicit NativeEpubBridge(const QUrl& page = readerPage());
    ~NativeEpubBridge() override;

    [[nodiscard]] QWidget* view() const override;
    void send(const QJsonObject& message, const QByteArray& data = QByteArray()) override;
    void setVisible(bool visible) override;
    void setInteractive(bool interactive) override;
    void dispose() override;

    // One call of the page's handler: only a text first argument is read (what the channel
    // object hands on).
    void handlerCall(const QJsonValue& first);

    // The scheme the page fetches its book from.
    static inline const QByteArray bookScheme = QByteArrayLiteral("mivo-book");

    // The expression `send` hands to the page for one message; `book` is the address of the
    // book's bytes, none for a message without them.
    [[nodiscard]] static QString expressionFor(const QJsonObject& message, const QUrl& book);
    // The address the book of this opening is served at; empty until "open" goes out.
    [[nodiscard]] QUrl bookAddress() const;

    [[nodiscard]] QWebEnginePage* page() const;
    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] bool visibleFlag() const { return _visible; }
    [[nodiscard]] bool interactiveFlag() const { return _interactive; }

private:
    void _onMessage(const QString& text);
    void _post(const QJsonObject& message, const QByteArray& data);
    void _applyDisplay();

    QPointer<EpubPageView> _view;
    QList<std::pair<QJsonObject, QByteArray>> _queue;
    bool _ready = false;
    bool _disposed = false;
    bool _visible = true;
    bool _interactive = true;
};

// Makes the scheme from which the reader page fetches the book it opens known to the web engine.
// The engine takes schemes only until its first profile exists: each bridge calls this before it
// makes its own, and a program that makes other pages first calls it before them.
void registerEpubBookScheme();

} // namespace mivo
