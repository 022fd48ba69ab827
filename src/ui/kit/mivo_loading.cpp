/*
 * Shows a spinner that grows to fill its place and is announced as busy; on request it also
 * becomes a Tab stop, so that the keyboard has somewhere to rest.
 */
#include "ui/kit/mivo_loading.h"

#include "ui/kit/accessible_node.h"

#include <QAccessibleWidget>

namespace mivo {

namespace {

// Heard as a busy progress indicator, the page's loading.
class LoadingAccessible : public QAccessibleWidget {
public:
    explicit LoadingAccessible(MivoLoading* loading)
        : QAccessibleWidget(loading, QAccessible::ProgressBar) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = true;
        return state;
    }
};

} // namespace

MivoLoading::MivoLoading(QWidget* parent)
    : MivoSpinner(28, MivoColors::blueLight, parent) {
    installAccessibleNode<MivoLoading, LoadingAccessible>();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The view has no parent yet, so the caller must give it one or delete it.
MivoLoading* MivoLoading::holdingTheKeyboard() {
    auto* loading = new MivoLoading;
    loading->holdKeyboard();
    return loading;
}

void MivoLoading::holdKeyboard() {
    // This only lets Tab reach the view; it does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
}

} // namespace mivo
