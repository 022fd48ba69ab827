#pragma once

#include "services/records/course_summary.h"

#include <QWidget>

namespace mivo {

class MivoButton;
class MivoLink;
class MivoPlusCard;

// A course the learner has not started: the language's banner, the skill and code, the title
// and description, its figures as pills, what the plus plan or the free lessons open, and the
// button that starts the course.
class CoursePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 760;
    static constexpr int bannerHeight = 180;

    struct Inputs {
        CourseSummary course;
        // The start request is under way.
        bool busy = false;
        bool plusActive = false;
    };

    // Texts in the language and display face of the context.
    CoursePreview(const Inputs& inputs, const QWidget* context, QWidget* parent = nullptr);

    MivoButton* startButton() const { return _start; }
    // Shown with the plus plan.
    MivoPlusCard* plusCard() const { return _plusCard; }
    // Shown without it, when the course has free lessons.
    QWidget* freeCard() const { return _freeCard; }
    MivoLink* plansLink() const { return _plans; }
    // The texts of the fact pills, in order.
    const QStringList& pills() const { return _pills; }

signals:
    void startRequested();
    void plansRequested();

private:
    MivoButton* _start = nullptr;
    MivoPlusCard* _plusCard = nullptr;
    QWidget* _freeCard = nullptr;
    MivoLink* _plans = nullptr;
    QStringList _pills;
};

} // namespace mivo
