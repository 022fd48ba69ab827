#include "screens/home_screen.h"

#include "app/app_session.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/home/courses_tab.h"
#include "screens/placeholder_body.h"
#include "screens/placeholder_screen.h"
#include "ui/kit/mivo_loading.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

MivoScreenOptions frameOf(HomeTab tab) {
    const MivoDest dest = tab == HomeTab::courses    ? MivoDest::courses
                          : tab == HomeTab::progress ? MivoDest::progress
                                                     : MivoDest::learn;
    return placeholderFrame(dest, false, true);
}

QString nameOf(HomeTab tab) {
    switch (tab) {
    case HomeTab::learn:
        return QStringLiteral("learn");
    case HomeTab::courses:
        return QStringLiteral("courses");
    case HomeTab::progress:
        return QStringLiteral("progress");
    }
    Q_UNREACHABLE();
}

} // namespace

HomeScreen::HomeScreen(HomeTab tab, QWidget* parent)
    : QWidget(parent)
    , _tab(tab)
    , _frame(new MivoScreen(new QWidget, frameOf(tab), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    _showTab();
}

void HomeScreen::setTab(HomeTab tab) {
    if (tab == _tab)
        return;
    _tab = tab;
    _frame->setOptions(frameOf(tab));
    _showTab();
}

void HomeScreen::_showTab() {
    _courses = nullptr;
    _waiting = false;
    if (_tab == HomeTab::courses) {
        rebuild();
        return;
    }
    auto* body = new PlaceholderBody(QStringLiteral("HomeScreen"));
    body->setArguments({placeholderArgument(QStringLiteral("tab"), nameOf(_tab))});
    _frame->setBody(body);
    body->rebuild();
}

void HomeScreen::rebuild() {
    const AppSession& session = SessionScope::of(this);
    if (_tab != HomeTab::courses)
        return;
    // A catalogue that loads for the first time shows a spinner; a reload keeps the tab.
    if (session.catalogLoading() && !session.catalogLoaded()) {
        if (!_waiting) {
            _courses = nullptr;
            _waiting = true;
            _frame->setBody(new MivoLoading);
        }
        return;
    }
    std::optional<QString> error;
    if (session.catalogError())
        error = AppStrings::of(this).error(session.catalogError());
    if (_courses) {
        _courses->setError(error);
        return;
    }
    _waiting = false;
    // Made under the frame, so that it finds its scopes, before the frame takes it as its body.
    _courses = new CoursesTab(error, _frame);
    _frame->setBody(_courses);
}

} // namespace mivo
