#include "ui/epub/epub_bridge.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

namespace {

// Stands in until the web view bridge exists: a page that never becomes ready.
class SilentEpubBridge final : public EpubBridge {
public:
    SilentEpubBridge()
        : _view(new QWidget) {}
    ~SilentEpubBridge() override {
        if (_view && !_view->parent())
            delete _view;
    }
    QWidget* view() const override { return _view; }
    void send(const QJsonObject&, const QByteArray&) override {}
    void setVisible(bool) override {}
    void setInteractive(bool) override {}
    void dispose() override {}

private:
    QPointer<QWidget> _view;
};

} // namespace

std::unique_ptr<EpubBridge> createEpubBridge() {
    return std::make_unique<SilentEpubBridge>();
}

} // namespace mivo
