/*
 * Builds a course's card once, in the constructor, from the inputs given. The texts and rows are
 * made under one content widget, which a MivoCard then wraps and which fills this widget without
 * margins. The figures are first gathered as label and value pairs in a list, and the rows are
 * made from that list, so what the getter reports is what the rows show. Nothing is refreshed
 * afterwards: changed figures need a new card.
 */
#include "screens/course/course_about_card.h"

#include "l10n/app_strings.h"
#include "l10n/course_code.h"
#include "l10n/study_duration.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_pastel_tile.h"
#include "ui/language_look.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QBoxLayout>

namespace mivo {

CourseAboutCard::CourseAboutCard(const Inputs& inputs, const QWidget* context, QWidget* parent)
    : QWidget(parent) {
    const AppStrings strings = AppStrings::of(context);
    const CourseSummary& course = inputs.course;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    const LanguageLook look = LanguageLook::of({course.code(), course.skillName(), course.title()});
    top->addWidget(new MivoPastelTile(look, courseCodeText(course.code()), content), 0,
                   Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The equal stretches above and below keep the caption and the skill centred beside the tile,
    // also when the skill is empty and the caption stands alone.
    names->addStretch(1);
    names->addWidget(new DirectedText(strings.text(QStringLiteral("courseAbout")),
                                      MivoText::caption(), content));
    if (!course.skillName().isEmpty()) {
        auto* skill = new DirectedText(course.skillName(), MivoText::bodyStrong(), content);
        skill->setMaxLines(2);
        skill->setEllipsis(true);
        names->addWidget(skill);
    }
    names->addStretch(1);
    top->addLayout(names, 1);
    column->addLayout(top);

    if (!course.description().isEmpty())
        column->addWidget(new DirectedText(course.description(),
                                           MivoText::body().withColor(MivoColors::muted), content));

    // Sections and lessons are listed even at zero, while bonus tasks and studied time need a
    // value above zero. A course with 5 sections, 40 lessons, no bonus and no time studied gets
    // two rows.
    _facts.append(
        {strings.text(QStringLiteral("courseFactSections")), strings.number(inputs.sectionCount)});
    _facts.append(
        {strings.text(QStringLiteral("courseFactLessons")), strings.number(inputs.lessonCount)});
    if (course.bonusCount() > 0)
        _facts.append(
            {strings.text(QStringLiteral("courseFactBonus")), strings.number(course.bonusCount())});
    if (inputs.studiedSeconds > 0)
        _facts.append({strings.text(QStringLiteral("courseFactStudied")),
                       studyDuration(strings, inputs.studiedSeconds)});
    auto* facts = new QVBoxLayout;
    facts->setSpacing(8);
    // Read through as_const so that the loop does not detach the shared list. The label takes the
    // stretch, which leaves the value its own width at the end of the row.
    for (const QStringList& fact : std::as_const(_facts)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(
            new DirectedText(fact.at(0), MivoText::body().withColor(MivoColors::muted), content),
            1);
        auto* value = new DirectedText(fact.at(1), MivoText::bodyStrong(), content);
        value->setAlignment(Qt::AlignTrailing);
        row->addWidget(value);
        facts->addLayout(row);
    }
    column->addLayout(facts);

    // The flag alone decides; the free count is not looked at. Without it _freeNote stays null.
    if (inputs.freeNote) {
        _freeNote = new DirectedText(
            strings.text(QStringLiteral("coursePreviewFree"),
                         {{QStringLiteral("n"), course.freeNodeCount()}}),
            MivoText::caption().withWeight(QFont::Bold).withColor(MivoColors::gold), content);
        column->addWidget(_freeNote);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MivoCard(content));
}

} // namespace mivo
