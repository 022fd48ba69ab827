#include "ui/epub/epub_bridge.h"

#include "ui/engine_module.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace mivo {

namespace {

// The bridge when the engine library cannot be loaded: an empty element, and an error in answer
// to the book's opening.
class UnavailableEpubBridge final : public EpubBridge {
public:
    UnavailableEpubBridge()
        : _view(new QWidget) {}
    ~UnavailableEpubBridge() override {
        if (_view && !_view->parent())
            delete _view;
    }

    [[nodiscard]] QWidget* view() const override { return _view; }

    void send(const QJsonObject& message, const QByteArray&) override {
        if (_disposed || message.value(QStringLiteral("type")).toString() != u"open")
            return;
        QTimer::singleShot(0, this, [this] {
            if (!_disposed)
                emit event({{QStringLiteral("type"), QStringLiteral("error")},
                            {QStringLiteral("message"),
                             QStringLiteral("the reading engine could not be loaded")}});
        });
    }
    void setVisible(bool) override {}
    void setInteractive(bool) override {}
    void dispose() override { _disposed = true; }

private:
    QPointer<QWidget> _view;
    bool _disposed = false;
};

using BridgeEntry = EpubBridge* (*)();

} // namespace

std::unique_ptr<EpubBridge> createEpubBridge(const QString& module) {
    const auto entry =
        reinterpret_cast<BridgeEntry>(engineModuleEntry(module, "mivo_create_epub_bridge"));
    if (!entry)
        return std::make_unique<UnavailableEpubBridge>();
    return std::unique_ptr<EpubBridge>(entry());
}

void prepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // On Linux the engine keeps a page's accessibility tree to itself unless told otherwise: a
    // screen reader would hear the reader page as one empty document.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

} // namespace mivo
