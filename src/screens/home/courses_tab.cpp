#include "screens/home/courses_tab.h"

#include "app/app_session.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_top_bar.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/home/course_grid.h"
#include "screens/home/course_lists.h"
#include "screens/home/home_course_card.h"
#include "screens/home/my_course.h"
#include "screens/home/skill_filter.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int afterNotice = 22;
constexpr int beforeMore = 40;
constexpr int afterFilter = 16;
constexpr int myCoursesGap = 18;
constexpr int catalogueGap = 14;
constexpr qreal emptyTitleSize = 24;

QWidget* makeEmptyCard(const QWidget* context, const AppStrings& strings) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new DirectedText(strings.text(QStringLiteral("coursesEmptyTitle")),
                                   mivoDisplay(context, emptyTitleSize));
    title->setHeading(true);
    layout->addWidget(title);
    layout->addWidget(new DirectedText(strings.text(QStringLiteral("coursesEmptyBody")),
                                       MivoText::body().withColor(MivoColors::muted)));
    return new MivoCard(column);
}

} // namespace

CoursesTab::CoursesTab(std::optional<QString> error, QWidget* parent)
    : QWidget(parent)
    , _error(std::move(error)) {
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mivoScrollPage(content, MivoPageWidth::ordinary));
    rebuild();
}

void CoursesTab::setError(std::optional<QString> error) {
    if (error == _error)
        return;
    _error = std::move(error);
    rebuild();
}

void CoursesTab::chooseSkill(std::optional<QString> skill) {
    if (skill == _skill)
        return;
    _skill = std::move(skill);
    rebuild();
}

void CoursesTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_roadmapsAsked)
        return;
    _roadmapsAsked = true;
    // The feed keeps the roadmaps and notifies; the load never fails and outlives this tab.
    [[maybe_unused]] QCoro::Task<> roadmaps = FeedScope::read(this).loadRoadmaps();
}

void CoursesTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuild(); // the texts of the other language
}

void CoursesTab::rebuild() {
    const AppSession& session = SessionScope::of(this);
    const FeedController& feed = FeedScope::of(this);
    MivoNav::of(this);
    const AppStrings strings = AppStrings::of(this);
    const CourseLists lists = CourseLists::of(session.courses(), session.enrollments());
    if (_skill && !lists.skills.contains(*_skill))
        _skill.reset(); // the skill has gone from the catalogue: show everything again

    // A tab with nothing to take the keyboard yet (a course of one's own waiting for its
    // sections) leaves it on the top bar as the page is entered: the tab takes it once it has.
    const QWidget* focus = window()->focusWidget();
    bool topBarHolds = false;
    for (const QWidget* w = focus; w && !topBarHolds; w = w->parentWidget())
        topBarHolds = qobject_cast<const MivoTopBar*>(w) != nullptr;
    // Not where the learner came back to the top bar's control they had left it on.
    const MivoFocusScope* scope = MivoFocusScope::of(this);
    const bool awaited = topBarHolds && isVisible() && mivoTabStops(this).isEmpty() &&
                         !(scope && scope->isReturning());

    // Everything below is made anew: a keyboard in the column stays in it (the page's focus
    // scope), on the same pill or the same course's card where the new column has them.
    // The filter row keeps where it was scrolled to.
    const int filterScroll = _filter ? _filter->horizontalScrollBar()->value() : 0;
    while (QLayoutItem* item = _column->takeAt(0)) {
        dropLater(item->widget()); // a card or a pill may be inside its own tap
        delete item;
    }
    _notice = nullptr;
    _mine = nullptr;
    _empty = nullptr;
    _moreTitle = nullptr;
    _filter = nullptr;
    _catalogue = nullptr;

    if (_error) {
        _notice = new MivoNotice(MivoIcon::cloudOff, *_error, true);
        _column->addWidget(_notice);
        _column->addSpacing(afterNotice);
    }
    _column->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("homeCourses"))));

    if (!lists.mine.isEmpty()) {
        _mine = new CourseGrid(myCoursesGap, &CourseGrid::myCoursesColumns);
        QList<QWidget*> cards;
        for (const CourseLists::Enrolled& pair : lists.mine) {
            const auto roadmap = feed.roadmaps().constFind(pair.second.id());
            auto* card =
                new MyCourse(pair.first, pair.second,
                             PathSection::of(roadmap == feed.roadmaps().cend()
                                                 ? std::nullopt
                                                 : std::optional<LearnerRoadmap>(*roadmap)),
                             !feed.roadmapsLoaded(), strings);
            const QString id = pair.first.id();
            connect(card, &MyCourse::opened, this, [this, id] { _open(id); });
            mivoSetFocusKey(card, QStringLiteral("mine ") + id);
            cards.append(card);
        }
        _column->addWidget(_mine);
        _mine->setCards(cards);
    } else {
        _empty = makeEmptyCard(this, strings);
        _column->addWidget(_empty);
    }

    if (!lists.more.isEmpty()) {
        _column->addSpacing(beforeMore);
        _moreTitle = new HomeSectionTitle(strings.text(QStringLiteral("coursesMore")));
        _column->addWidget(_moreTitle);
        if (lists.skills.size() >= 2) {
            _filter = new SkillFilter;
            _filter->setSkills(strings.text(QStringLiteral("coursesAll")), lists.skills, _skill);
            connect(_filter, &SkillFilter::chosen, this,
                    [this](std::optional<QString> skill) { chooseSkill(std::move(skill)); });
            _column->addWidget(_filter);
            _column->addSpacing(afterFilter);
        }
        _catalogue = new CourseGrid(catalogueGap, &CourseGrid::catalogueColumns);
        QList<QWidget*> cards;
        for (const CourseSummary& course : lists.shown(_skill)) {
            auto* card = new HomeCourseCard(course, strings);
            const QString id = course.id();
            connect(card, &MivoPressable::tapped, this, [this, id] { _open(id); });
            mivoSetFocusKey(card, QStringLiteral("more ") + id);
            cards.append(card);
        }
        _column->addWidget(_catalogue);
        _catalogue->setCards(cards);
        // A learner with no course of their own came to choose one: the catalogue's first card.
        if (lists.mine.isEmpty())
            mivoSetEntry(_catalogue);
    }
    _column->addStretch(1);

    if (_filter)
        _filter->horizontalScrollBar()->setValue(filterScroll);
    if (awaited)
        MivoFocusScope::enterPart(this);
}

void CoursesTab::_open(const QString& courseId) {
    MivoNav::read(this).go(MivoLinks::course(courseId));
}

} // namespace mivo
