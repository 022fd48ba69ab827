#include "app/mivo_destination.h"

#include "app/app_session.h"

namespace mivo {

QList<MivoDestination> mivoDestinations(const AppSession& session, bool withPlus) {
    QList<MivoDestination> list{
        {MivoDest::learn, MivoIcon::home, QStringLiteral("tabLearn"), QStringLiteral("/")},
        {MivoDest::courses, MivoIcon::book, QStringLiteral("tabCourses"),
         QStringLiteral("/courses")},
        {MivoDest::library, MivoIcon::books, QStringLiteral("tabLibrary"),
         QStringLiteral("/library")},
        {MivoDest::progress, MivoIcon::chartBar, QStringLiteral("progress"),
         QStringLiteral("/progress")},
    };
    const std::optional<LearnerSubscription>& tutoring = session.tutoringSubscription();
    if (tutoring && tutoring->access())
        list.append({MivoDest::tutor, MivoIcon::school, QStringLiteral("tabTutor"),
                     QStringLiteral("/tutor")});
    if (withPlus)
        list.append(
            {MivoDest::plus, MivoIcon::crown, QStringLiteral("mivoPlus"), QStringLiteral("/plus")});
    return list;
}

} // namespace mivo
