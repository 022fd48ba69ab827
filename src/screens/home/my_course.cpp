/*
 * The card's whole widget tree is built in one static step before the card itself exists, because
 * the base card takes its content in its constructor. The public constructor hands that tree to a
 * private one, which keeps the pointers and wires the taps to opened(). The class has no setter
 * for its inputs, so new progress or newly loaded sections call for a new card. One clamped share
 * of completed lessons fills the bar and also decides between the finished and the unfinished
 * look.
 */
#include "screens/home/my_course.h"

#include "l10n/app_strings.h"
#include "l10n/course_code.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_pastel_tile.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_section_list.h"
#include "ui/language_look.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr qreal titleSize = 19;
constexpr int barHeight = 8;
constexpr int loadingHeight = 64;

QString statusText(const AppStrings& strings, const LearnerEnrollment& enrollment) {
    if (MyCourse::isDone(enrollment))
        return strings.text(QStringLiteral("coursesDone"));
    return strings.text(QStringLiteral("lessonCount"), {{"completed", enrollment.completedCount()},
                                                        {"total", enrollment.requiredCount()}});
}

} // namespace

MyCourse::MyCourse(const CourseSummary& course, const LearnerEnrollment& enrollment,
                   QList<PathSection> sections, bool loading, const AppStrings& strings,
                   QWidget* parent)
    : MyCourse(course, _build(course, enrollment, std::move(sections), loading, strings), parent) {}

MyCourse::MyCourse(const CourseSummary& course, const Parts& parts, QWidget* parent)
    : MivoCard(parts.column, parent)
    , _course(course)
    , _button(parts.button)
    , _bar(parts.bar)
    , _sections(parts.sections)
    , _loading(parts.loading) {
    connect(_button, &MivoPressable::tapped, this, &MyCourse::opened);
    // No list is built for a course without sections, so the pointer is tested before it is
    // connected.
    if (_sections)
        connect(_sections, &MivoSectionList::opened, this, &MyCourse::opened);
}

MyCourse::Parts MyCourse::_build(const CourseSummary& course, const LearnerEnrollment& enrollment,
                                 QList<PathSection> sections, bool loading,
                                 const AppStrings& strings) {
    // The braces set every pointer to null. The constructor relies on this, since the sections and
    // the spinner are each created on one branch only and at most one of them is set.
    Parts parts{};
    parts.column = new QWidget;
    auto* layout = new QVBoxLayout(parts.column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    const bool done = isDone(enrollment);
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    const LanguageLook look = LanguageLook::of({course.code(), course.skillName(), course.title()});
    head->addWidget(new MivoPastelTile(look, courseCodeText(course.code())), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new DirectedText(displayTitle(course.title(), strings),
                                   MivoText::heading().withSize(titleSize));
    title->setMaxLines(2);
    title->setEllipsis(true);
    title->setHeading(true);
    texts->addWidget(title);
    texts->addWidget(
        new DirectedText(statusText(strings, enrollment),
                         MivoText::small().withColor(done ? MivoColors::teal : MivoColors::muted)));
    texts->addStretch(1);
    head->addLayout(texts, 1);
    layout->addLayout(head);

    parts.bar = new MivoProgressBar(progressOf(enrollment), barHeight);
    parts.bar->setLabel(course.title());
    layout->addWidget(parts.bar);

    parts.button = new MivoButton(done ? strings.text(QStringLiteral("coursesOpen"))
                                       : strings.text(QStringLiteral("homeContinueButton")),
                                  done ? MivoButtonKind::secondary : MivoButtonKind::primary);
    parts.button->setExpand(true);
    layout->addWidget(parts.button);
    // The courses tab's entry: going on with the course the learner follows.
    mivoSetEntry(parts.button);

    // Sections win over the loading flag: a list that is not empty is shown even while loading is
    // true. An empty list gives the spinner while loading and nothing at all afterwards.
    if (!sections.isEmpty()) {
        parts.sections = new MivoSectionList(std::move(sections), true);
        layout->addWidget(parts.sections);
    } else if (loading) {
        parts.loading = MivoLoading::holdingTheKeyboard();
        parts.loading->setFixedHeight(loadingHeight);
        layout->addWidget(parts.loading);
    }
    // Takes up spare height below the content, so that a card stretched by its neighbours keeps
    // everything at the top.
    layout->addStretch(1);
    return parts;
}

qreal MyCourse::progressOf(const LearnerEnrollment& enrollment) {
    if (enrollment.requiredCount() == 0)
        return 0;
    // The cast makes this a floating-point division: 3 of 4 gives 0.75, where integers would give
    // 0. The clamp holds 5 of 4 at 1, so the bar cannot run past its end.
    return std::clamp(qreal(enrollment.completedCount()) / enrollment.requiredCount(), 0.0, 1.0);
}

bool MyCourse::isDone(const LearnerEnrollment& enrollment) {
    // Comparing with 1 is exact here, as 4 of 4 divides to precisely 1.0, while 3 of 4 stays at
    // 0.75.
    return enrollment.requiredCount() >= 1 && progressOf(enrollment) >= 1;
}

} // namespace mivo
