#pragma once

#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/path_section.h"

namespace mivo {

class AppStrings;
class MivoButton;
class MivoLoading;
class MivoProgressBar;
class MivoSectionList;

// The card of a course the learner is enrolled in: its language tile, title and how many
// lessons are done, a progress bar, the button that opens the course and the course's sections
// (a spinner while they load). The button and every section open the course (opened()).
class MyCourse : public MivoCard {
    Q_OBJECT

public:
    MyCourse(const CourseSummary& course, const LearnerEnrollment& enrollment,
             QList<PathSection> sections, bool loading, const AppStrings& strings,
             QWidget* parent = nullptr);

    // 0 without required lessons, else the share completed, held to 0..1.
    static qreal progressOf(const LearnerEnrollment& enrollment);
    // At least one lesson required and all of them completed.
    static bool isDone(const LearnerEnrollment& enrollment);

    const CourseSummary& course() const { return _course; }
    MivoButton* button() const { return _button; }
    MivoProgressBar* progressBar() const { return _bar; }
    // None without sections.
    MivoSectionList* sectionList() const { return _sections; }
    // None unless the sections are still loading.
    MivoLoading* loadingIndicator() const { return _loading; }

signals:
    void opened();

private:
    struct Parts {
        QWidget* column;
        MivoButton* button;
        MivoProgressBar* bar;
        MivoSectionList* sections;
        MivoLoading* loading;
    };
    static Parts _build(const CourseSummary& course, const LearnerEnrollment& enrollment,
                        QList<PathSection> sections, bool loading, const AppStrings& strings);
    MyCourse(const CourseSummary& course, const Parts& parts, QWidget* parent);

    CourseSummary _course;
    MivoButton* _button = nullptr;
    MivoProgressBar* _bar = nullptr;
    MivoSectionList* _sections = nullptr;
    MivoLoading* _loading = nullptr;
};

} // namespace mivo
