/*
 * Picks the words that greet the learner. learnTitle takes the language of the current course
 * through greetingWord and joins the result with the first name; greetingKey works on its own and
 * gives a text key, which still has to be looked up.
 */
#include "screens/home/home_greeting.h"

#include "app/app_session.h"
#include "app/current_course.h"
#include "l10n/app_strings.h"
#include "ui/language_look.h"

namespace mivo {

QString greetingWord(const LanguageLook& look) {
    // A look without a name turns into an empty string, matches no branch and ends at "Hej".
    const QString name = look.name().value_or(QString());
    if (name == u"Norsk")
        return QStringLiteral("Hei");
    if (name == u"Deutsch")
        return QStringLiteral("Hallo");
    if (name == u"English")
        return QStringLiteral("Hello");
    if (name == QStringLiteral("한국어"))
        return QStringLiteral("안녕");
    return QStringLiteral("Hej");
}

QString learnTitle(const AppSession& session) {
    QString word = QStringLiteral("Hej");
    if (const std::optional<CurrentCourse> current = currentCourse(session)) {
        const CourseSummary& course = current->course;
        word = greetingWord(LanguageLook::of({course.code(), course.skillName(), course.title()}));
    }
    // Trimmed, so that a name of spaces alone counts as none and leaves the word without a comma.
    const QString firstName =
        session.account() ? session.account()->firstName().trimmed() : QString();
    // A phrase of the course's language with the name set apart: it reads as that language
    // does, in either interface.
    return firstName.isEmpty()
               ? word
               : AppStrings::isolate(word + QStringLiteral(", ") + AppStrings::isolate(firstName));
}

QString greetingKey(int hour) {
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("greetingMorning");
    if (hour >= 12 && hour <= 15)
        return QStringLiteral("greetingNoon");
    if (hour >= 16 && hour <= 18)
        return QStringLiteral("greetingAfternoon");
    return QStringLiteral("greetingEvening");
}

} // namespace mivo
