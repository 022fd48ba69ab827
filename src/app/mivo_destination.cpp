/*
 * Turns the session's state into the ordered entries of the navigation bars, and carries out a
 * choice made in one. After navigating, it compares the URI before and after to decide whether the
 * keyboard still has to be moved out of the bar.
 */
#include "app/mivo_destination.h"

#include "app/app_session.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "ui/kit/mivo_focus_order.h"

namespace mivo {

QList<MivoDestination> mivoDestinations(const AppSession& session, bool withPlus) {
    QList<MivoDestination> list{
        {MivoDest::learn, MivoIcon::home, QStringLiteral("tabLearn"), MivoLinks::home()},
        {MivoDest::courses, MivoIcon::book, QStringLiteral("tabCourses"), MivoLinks::courses()},
        {MivoDest::library, MivoIcon::books, QStringLiteral("tabLibrary"), MivoLinks::library()},
        {MivoDest::progress, MivoIcon::chartBar, QStringLiteral("progress"), MivoLinks::progress()},
    };
    // A missing subscription and one without access both leave the entry out.
    const std::optional<LearnerSubscription>& tutoring = session.tutoringSubscription();
    if (tutoring && tutoring->access())
        list.append(
            {MivoDest::tutor, MivoIcon::school, QStringLiteral("tabTutor"), MivoLinks::tutor()});
    if (withPlus)
        list.append(
            {MivoDest::plus, MivoIcon::crown, QStringLiteral("mivoPlus"), MivoLinks::plus()});
    return list;
}

void mivoChooseDestination(QWidget* bar, const QString& path) {
    const MivoNav nav = MivoNav::read(bar);
    // A copy, since uri() returns a reference to the delegate's current URI, which go() may
    // change.
    const QUrl from = nav.uri();
    nav.go(path);
    if (nav.uri() == from || !bar->isVisible())
        return; // the page shown already, or a new one, which took the keyboard as it entered
    const QWidget* focus = bar->window()->focusWidget();
    auto* screen = qobject_cast<MivoScreen*>(bar->parentWidget());
    // Focus outside the bar stays where it is; a bar not directly inside a screen also moves
    // nothing.
    if (screen && focus && bar->isAncestorOf(focus))
        mivoFocusEntryOnceShown(screen, bar);
}

} // namespace mivo
