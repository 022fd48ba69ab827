#pragma once

#include "services/records/course_summary.h"
#include "ui/kit/mivo_card.h"

namespace mivo {

class AppStrings;

// A course of the catalogue: a header in the colour of the course's language with the
// language's own name (or the course code), the title and how many lessons it has. Tapped: the
// owner opens the course.
class HomeCourseCard : public MivoCard {
    Q_OBJECT

public:
    static constexpr int headerHeight = 104;

    HomeCourseCard(const CourseSummary& course, const AppStrings& strings,
                   QWidget* parent = nullptr);

    const CourseSummary& course() const { return _course; }
    // The language's own name, or the code in capitals when the language is not known.
    static QString headerText(const CourseSummary& course);
    static QColor headerColor(const CourseSummary& course);
    // "homeCourseNotStarted" without lessons, else "coursePreviewLessons" with the count.
    static QString caption(const AppStrings& strings, const CourseSummary& course);

private:
    CourseSummary _course;
};

} // namespace mivo
