/*
 * Builds a column of two or three texts from the tutoring overview and hands it to MivoCard as the
 * content. The constructor then gathers the texts from the finished card for its accessible name.
 * They are read once, so new figures or another language need a new card.
 */
#include "screens/home/home_tutor_card.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/tutor_status.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

QWidget* content(const TutoringOverview& overview, const AppStrings& strings) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        new DirectedText(strings.text(QStringLiteral("homeTutorNext")), MivoText::caption()));
    const QList<TutorSession>& upcoming = overview.upcomingSessions();
    // Decides between the two faces, and guards first() below, which needs a list that is not
    // empty. The minutes left appear only beside a session.
    if (upcoming.isEmpty()) {
        layout->addWidget(new DirectedText(strings.text(QStringLiteral("homeTutorNone")),
                                           MivoText::bodyStrong()));
        layout->addWidget(new DirectedText(strings.text(QStringLiteral("homeTutorBook")),
                                           MivoText::small().withColor(MivoColors::blueLight)));
    } else {
        layout->addWidget(new DirectedText(tutorDateTime(strings, upcoming.first().startsAt()),
                                           MivoText::bodyStrong()));
        layout->addWidget(new DirectedText(
            strings.text(QStringLiteral("homeTutorMinutes"),
                         {{"time", tutorMinutes(strings, overview.balance().availableMinutes())}}),
            MivoText::small().withColor(MivoColors::muted)));
    }
    // Mouse events pass by the column and its texts and reach the card beneath, which makes the
    // whole face one target.
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    return column;
}

} // namespace

HomeTutorCard::HomeTutorCard(const TutoringOverview& overview, const AppStrings& strings,
                             QWidget* parent)
    : MivoCard(content(overview, strings), parent) {
    setLabel(strings.text(QStringLiteral("homeTutorNext")));
    // Heard as it reads: the caption alone would leave out the session's date and time.
    QStringList shown;
    // The search goes through all levels, so it finds the texts although they stand inside the
    // column.
    for (const DirectedText* text : findChildren<DirectedText*>())
        shown << text->text();
    setAccessibleName(spokenList(strings.locale(), shown));
    setTappable(true);
}

} // namespace mivo
