#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace mivo {

// The link between an EPUB reader and its reader page (web/reader/reader.html, running in a web
// view). Messages are JSON objects whose "type" names them. What the reader sends before the page
// says "ready" waits in a queue and goes out in order once it does; from then on it goes out at
// once. Messages from the page arrive through `event`, always asynchronously and in order.
// The engine library finds this class in the application's library, which exports it for that.
class Q_DECL_EXPORT EpubBridge : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~EpubBridge() override = default;

    // The element hosting the page, made once; the reader places it in its layout (and so owns it).
    [[nodiscard]] virtual QWidget* view() const = 0;

    // Hands one message to the page; `data` (only "open" carries it) is the book's bytes, a null
    // array meaning none. The page fetches the bytes from an address that serves them, and
    // nothing else, for as long as the bridge lives.
    virtual void send(const QJsonObject& message, const QByteArray& data = QByteArray()) = 0;

    // Draws the page or hides it (the page keeps running and exchanging messages while hidden;
    // hidden, it takes no keyboard).
    virtual void setVisible(bool visible) = 0;
    // Lets the page receive pointer input or not.
    virtual void setInteractive(bool interactive) = 0;

    // Ends the bridge: nothing reaches the page afterwards and no event is emitted any more.
    virtual void dispose() = 0;

signals:
    void event(const QJsonObject& message);
};

// The library of the web engine and the reader page, loaded on the first bridge.
inline const QString epubEngineModule = QStringLiteral("mivo_epub_engine");

// A bridge over the application's own reader page in a web view, made by the engine library
// `module`. When that library cannot be loaded, the bridge answers the book's opening with an
// error, so that the reader says it cannot show the book.
[[nodiscard]] std::unique_ptr<EpubBridge>
createEpubBridge(const QString& module = epubEngineModule);

// Sets what the web engine needs before the application object is made (the page's accessibility
// tree on Linux) without loading the engine. Call it once before the application object is made.
// The contexts that share their resources, which the engine needs as well, are made with the
// first bridge.
void prepareWebEngine();

} // namespace mivo
