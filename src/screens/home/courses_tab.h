#pragma once

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mivo {

class CourseGrid;
class MivoNotice;
class SkillFilter;

// The courses tab of the home page: the learner's courses (unfinished first) with their
// sections, then the rest of the catalogue, which a skill filter narrows when it spans two
// skills or more. Any course opens its course page. Reads the session, the feed and the
// navigation; asks the feed for the roadmaps once, when first shown.
class CoursesTab : public QWidget {
    Q_OBJECT

public:
    // `error`: the translated failure of the last catalogue load, if any.
    explicit CoursesTab(std::optional<QString> error, QWidget* parent);

    void setError(std::optional<QString> error);
    // The skill the catalogue is narrowed to; none: all.
    const std::optional<QString>& skill() const { return _skill; }
    void chooseSkill(std::optional<QString> skill);

    // The parts shown now; none when the tab does not show them.
    MivoNotice* errorNotice() const { return _notice; }
    CourseGrid* myCourses() const { return _mine; }
    CourseGrid* catalogue() const { return _catalogue; }
    SkillFilter* skillFilter() const { return _filter; }
    QWidget* emptyCard() const { return _empty; }
    QWidget* moreTitle() const { return _moreTitle; }

public slots:
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _open(const QString& courseId);

    std::optional<QString> _error;
    std::optional<QString> _skill;
    bool _roadmapsAsked = false;
    QVBoxLayout* _column;
    MivoNotice* _notice = nullptr;
    CourseGrid* _mine = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _moreTitle = nullptr;
    SkillFilter* _filter = nullptr;
    CourseGrid* _catalogue = nullptr;
};

} // namespace mivo
