#include "app/mivo_destination.h"

#include "app/app_session.h"
#include "app/mivo_links.h"

namespace mivo {

QList<MivoDestination> mivoDestinations(const AppSession& session, bool withPlus) {
    QList<MivoDestination> list{
        {MivoDest::learn, MivoIcon::home, QStringLiteral("tabLearn"), MivoLinks::home()},
        {MivoDest::courses, MivoIcon::book, QStringLiteral("tabCourses"), MivoLinks::courses()},
        {MivoDest::library, MivoIcon::books, QStringLiteral("tabLibrary"), MivoLinks::library()},
        {MivoDest::progress, MivoIcon::chartBar, QStringLiteral("progress"), MivoLinks::progress()},
    };
    const std::optional<LearnerSubscription>& tutoring = session.tutoringSubscription();
    if (tutoring && tutoring->access())
        list.append(
            {MivoDest::tutor, MivoIcon::school, QStringLiteral("tabTutor"), MivoLinks::tutor()});
    if (withPlus)
        list.append(
            {MivoDest::plus, MivoIcon::crown, QStringLiteral("mivoPlus"), MivoLinks::plus()});
    return list;
}

} // namespace mivo
