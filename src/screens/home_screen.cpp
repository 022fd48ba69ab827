#include "screens/home_screen.h"

#include "app/mivo_screen.h"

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
    : PlaceholderScreen(QStringLiteral("HomeScreen"), frameOf(tab), parent)
    , _tab(tab) {
    _setArguments({placeholderArgument(QStringLiteral("tab"), nameOf(tab))});
}

void HomeScreen::setTab(HomeTab tab) {
    if (tab == _tab)
        return;
    _tab = tab;
    frame()->setOptions(frameOf(tab));
    _setArguments({placeholderArgument(QStringLiteral("tab"), nameOf(tab))});
}

} // namespace mivo
