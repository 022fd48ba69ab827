#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

class AppStrings;
class DirectedText;
class HeroButton;
class MivoProgressBar;

// The blue card at the top of a course's roadmap: the section of the next step, the next lesson
// or exam as its headline, the learner's progress in figures and a bar, and the button that takes
// the next step. Compact (figures below the texts) in windows narrower than `compactBelow`;
// otherwise the figures stand at the end of the row.
class CourseHero : public QWidget {
    Q_OBJECT

public:
    static constexpr int compactBelow = 640;

    struct Inputs {
        // 0..1.
        qreal progress = 0;
        int completed = 0;
        // The required lessons.
        int total = 0;
        bool finished = false;
        std::optional<QString> nodeTitle{};
        std::optional<QString> sectionLine{};
        std::optional<QString> examTitle{};
        // Whether there is a next step to take (tapped()).
        bool hasAction = false;
        // The next lesson waits for Mivo Plus: the step is the plan.
        bool plus = false;
    };

    // Texts in the language and display face of the context.
    CourseHero(Inputs inputs, const QWidget* context, QWidget* parent = nullptr);

    // Whether a window of the width shows the compact hero.
    static bool compactAt(int windowWidth) { return windowWidth < compactBelow; }
    bool isCompact() const { return _compact; }
    void setCompact(bool compact);
    // No next lesson, but an exam to take.
    bool isExam() const;

    DirectedText* sectionText() const { return _section; }
    DirectedText* headline() const { return _headline; }
    DirectedText* percentText() const { return _percent; }
    DirectedText* lessonsText() const { return _lessons; }
    MivoProgressBar* bar() const { return _bar; }
    // None without a next step.
    HeroButton* button() const { return _button; }
    // "All done", shown instead of the button once the course is finished.
    DirectedText* doneText() const { return _done; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _arrange();
    // Whether the exam's own title already says it is a section exam.
    static bool _namesAnExam(const QString& title, const AppStrings& strings);

    Inputs _inputs;
    const QWidget* _context;
    bool _compact = false;
    DirectedText* _section = nullptr;
    DirectedText* _headline = nullptr;
    DirectedText* _percent = nullptr;
    DirectedText* _lessons = nullptr;
    MivoProgressBar* _bar = nullptr;
    HeroButton* _button = nullptr;
    DirectedText* _done = nullptr;
};

} // namespace mivo
