#include "ui/epub/epub_bridge.h"

#include "services/engine_module.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtCore/private/qcoreapplication_p.h>
#include <QtGui/private/qopenglcontext_p.h>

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

// The web engine draws with contexts that share their resources with one global context. Qt makes
// that context with the application object when asked before (Qt::AA_ShareOpenGLContexts), which
// sets up the platform's OpenGL at every start (Mesa's loading alone was about 140 ms of a start on
// X11 here); made before the engine is loaded, as the engine itself does when it comes after the
// application object, it costs only the runs that open a book.
void shareGraphicsContexts() {
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication*>(qApp))
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext* context = qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
        delete context;
    });
    // What the attribute stands for is now true: the widgets that draw with OpenGL share with
    // that context. Set without QCoreApplication::setAttribute, which warns once the application
    // runs (the engine sets it the same way when it makes the context itself).
    QCoreApplicationPrivate::attribs |= 1u << Qt::AA_ShareOpenGLContexts;
}

} // namespace

std::unique_ptr<EpubBridge> createEpubBridge(const QString& module) {
    shareGraphicsContexts(); // makes the context only while there is none
    const auto entry =
        reinterpret_cast<BridgeEntry>(engineModuleEntry(module, "mivo_create_epub_bridge"));
    if (!entry)
        return std::make_unique<UnavailableEpubBridge>();
    return std::unique_ptr<EpubBridge>(entry());
}

void prepareWebEngine() {
    // On Linux the engine keeps a page's accessibility tree to itself unless told otherwise: a
    // screen reader would hear the reader page as one empty document.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

} // namespace mivo
