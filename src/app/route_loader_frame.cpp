#include "app/route_loader_frame.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/route_missing.h"
#include "l10n/app_strings.h"
#include "services/core_api_exception.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

MivoScreenOptions frameOptions() {
    MivoScreenOptions options =
        MivoScreenOptions::barAbove(MivoDest::learn, MivoPageWidth::compact);
    options.showBack = true;
    return options;
}

} // namespace

RouteLoaderFrame::RouteLoaderFrame(QWidget* parent)
    : QWidget(parent)
    , _frame(new MivoScreen(MivoLoading::holdingTheKeyboard(), frameOptions(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
}

void RouteLoaderFrame::_loaded(QWidget* screen) {
    _state = State::loaded;
    _screen = screen;
    const QWidget* focus = window()->focusWidget();
    const bool keyboardInFrame = focus && _frame->isAncestorOf(focus);
    // Later: a load that ends at once on a retry is still inside the retry link's signal.
    _frame->hide();
    std::exchange(_frame, nullptr)->deleteLater();
    layout()->addWidget(screen);
    screen->show();
    // The page the learner waited for takes the keyboard from the frame that stood in for it.
    if (keyboardInFrame)
        MivoFocusScope::enterPart(screen);
}

void RouteLoaderFrame::_failed(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RouteMissing&) {
        _state = State::missing;
    } catch (const CoreApiException& exception) {
        // The client has signed the learner out, and the route table shows the sign-in page
        // next: nothing to show here.
        if (exception.isSignedOut())
            return;
        _state = State::failed;
    } catch (...) {
        _state = State::failed;
    }
    _failure = failure;
    _show();
}

void RouteLoaderFrame::_retry() {
    _state = State::loading;
    _failure = nullptr;
    _show();
    _run();
}

void RouteLoaderFrame::_show() {
    if (!_frame)
        return;
    const AppStrings strings = AppStrings::of(this);
    if (_state == State::loading) {
        _frame->setBody(MivoLoading::holdingTheKeyboard());
        return;
    }
    const bool missing = _state == State::missing;
    auto* link = new MivoLink(
        strings.text(missing ? QStringLiteral("goToLearn") : QStringLiteral("tryAgain")));
    if (missing)
        connect(link, &MivoPressable::tapped, this,
                [this] { MivoNav::read(this).go(MivoLinks::home()); });
    else
        connect(link, &MivoPressable::tapped, this, &RouteLoaderFrame::_retry);
    // The page's entry: its one way on.
    mivoSetEntry(link);
    auto* notice = missing
                       ? new MivoNotice(MivoIcon::infoCircle,
                                        strings.text(QStringLiteral("notFoundTitle")), false, link)
                       : new MivoNotice(MivoIcon::cloudOff, strings.error(_failure), true, link);
    _frame->setBody(new MivoPage(notice, MivoPageWidth::compact));
}

void RouteLoaderFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _state != State::loading)
        _show();
}

} // namespace mivo
