/*
 * Puts the learn tab together from the session and the feed and makes anew only the parts whose
 * content changed. rebuild() lets the helpers bring their parts up to date, then hands the
 * resulting pointers to HomeColumns, null for a part that is not shown. Hero, pair, tutor card and
 * reading list each join what they show into a key; the same key with the widget still there means
 * nothing to do, otherwise the old widget goes through dropLater and a new one is made. Taps lead
 * to routes through MivoNav.
 */
#include "screens/home/learn_tab.h"

#include "app/app_session.h"
#include "app/current_course.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/notification_texts.h"
#include "screens/feed_row.h"
#include "screens/home/book_tiles.h"
#include "screens/home/cards_pair.h"
#include "screens/home/home_badges.h"
#include "screens/home/home_bonus_card.h"
#include "screens/home/home_book_tile.h"
#include "screens/home/home_columns.h"
#include "screens/home/home_exam_card.h"
#include "screens/home/home_goal_card.h"
#include "screens/home/home_hero.h"
#include "screens/home/home_tutor_card.h"
#include "screens/home/notifications_panel.h"
#include "screens/home/study_chart_card.h"
#include "services/core_api.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_page_width.h"

#include <QEvent>
#include <QJsonDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// The gaps between the parts; the columns' widths and the breakpoint are the home page's.
HomeColumns::Metrics learnMetrics() {
    return {.breakpoint = 980,
            .sideWidth = 340,
            .columnGap = 28,
            .mainGap = 22,
            .sideGap = 22,
            .narrowGap = 22};
}

// The share of the required lessons completed, held to 0..1; 0 when nothing is required.
double ratioOf(const LearnerEnrollment& enrollment) {
    if (enrollment.requiredCount() == 0)
        return 0;
    // The cast comes before the division, which would otherwise drop the fraction: 3 of 4 gives
    // 0.75. More completed than required, such as 5 of 4, gives 1.
    return std::clamp(double(enrollment.completedCount()) / enrollment.requiredCount(), 0.0, 1.0);
}

// Missing values are written as the character 1, so that none and an empty text differ. The zero
// character between the fields keeps "ab", "c" apart from "a", "bc". The course id belongs in the
// key because the hero's tap handler holds it: two courses with equal texts still need separate
// heroes.
QString keyOf(const HomeHero::Inputs& inputs, const QString& courseId) {
    return QStringList{inputs.eyebrow,
                       inputs.title,
                       inputs.line.value_or(QStringLiteral("\x01")),
                       inputs.progress ? QString::number(*inputs.progress) : QStringLiteral("\x01"),
                       inputs.count.value_or(QStringLiteral("\x01")),
                       inputs.buttonLabel,
                       courseId}
        .join(QChar(0));
}

} // namespace

LearnTab::LearnTab(std::optional<QString> error, QWidget* parent)
    : QWidget(parent)
    , _error(std::move(error))
    , _columns(new HomeColumns(learnMetrics(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mivoScrollPage(_columns, MivoPageWidth::ordinary));
    // Made once the columns stand under the scopes, which these parts read.
    _chart = new StudyChartCard(true, _columns);
    _goal = new HomeGoalCard(_columns);
    _badges = new HomeBadges(64, _columns);
    _panel = new NotificationsPanel(NotificationFeed(), _columns);
    connect(_panel, &NotificationsPanel::opened, this, &LearnTab::_open);
    connect(_panel, &NotificationsPanel::markAllReadTapped, this,
            [this] { markAllReadFrom(this); });
    connect(_panel, &NotificationsPanel::viewAllTapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::notifications()); });
    // Has to come last: rebuild uses the chart, the goal card, the badges and the panel without
    // checking them. The panel was made with an empty feed and gets the real one here.
    rebuild();
}

HomeBadges* LearnTab::badges() const {
    // The widget lives as long as the tab; only its place in the columns comes and goes, so the
    // flag decides what is reported.
    return _showBadges ? _badges : nullptr;
}

void LearnTab::setError(std::optional<QString> error) {
    if (error == _error)
        return;
    _error = std::move(error);
    rebuild();
}

void LearnTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The keys hold the language code or the translated texts themselves, so another language
    // alone is enough to have the keyed parts made anew.
    if (event->type() == QEvent::LocaleChange)
        rebuild(); // the texts of the other language
}

void LearnTab::rebuild() {
    const FeedController& feed = FeedScope::of(this);
    SessionScope::of(this);
    MivoNav::of(this);
    const AppStrings strings = AppStrings::of(this);

    // The helpers run before setParts, which takes the pointers as they leave them.
    _rebuildNotice();
    _rebuildHero();
    _rebuildPair();
    _rebuildTutor();
    _rebuildReading();
    _panel->setFeed(feed.notifications());
    _showBadges = !feed.badges().items().isEmpty();
    // The language is kept on the widget as a dynamic property and takes the place of a key
    // member.
    if (!_support || _support->property("language").toString() != strings.languageCode()) {
        dropLater(_support);
        _support = new HomeSupport(strings, _columns);
        _support->setProperty("language", strings.languageCode());
    }

    // _rebuildHero leaves either the hero or the empty notice set, so the two share one slot. The
    // cast gives both arms of the conditional a common type.
    QWidget* const heroPart = _hero ? static_cast<QWidget*>(_hero) : _emptyNotice.data();
    QWidget* const badges = _showBadges ? _badges : nullptr;
    // Main column, side column, then the single narrow column. The third list holds the same ten
    // parts as the first two together, in another order; a part added to one of those belongs in
    // the third as well.
    _columns->setParts(
        {_errorNotice, heroPart, _chart, _pair, badges, _reading},
        {_goal, _tutor, _panel, _support},
        {_errorNotice, heroPart, _goal, _panel, _chart, _pair, badges, _reading, _tutor, _support});
}

void LearnTab::_rebuildNotice() {
    // A notice already there keeps its widget and only changes its text. Past the next check there
    // is an error and no notice yet, so one is made.
    if (_error && _errorNotice) {
        _errorNotice->setText(*_error);
        return;
    }
    if (!_error) {
        dropLater(_errorNotice);
        _errorNotice = nullptr;
        return;
    }
    _errorNotice = new MivoNotice(MivoIcon::cloudOff, *_error, true, nullptr, _columns);
}

void LearnTab::_rebuildHero() {
    const AppSession& session = SessionScope::read(this);
    const FeedController& feed = FeedScope::read(this);
    const AppStrings strings = AppStrings::of(this);

    std::optional<HomeHero::Inputs> inputs;
    QString courseId;
    // The current course comes first, then the first course of the catalogue as one to start; with
    // neither, `inputs` stays empty and the notice is shown.
    if (const std::optional<CurrentCourse> current = currentCourse(session)) {
        const LearnerEnrollment& enrollment = current->enrollment;
        std::optional<QString> line;
        if (feed.nextLessonTitle())
            line = strings.text(
                QStringLiteral("homeNextLesson"),
                {{QStringLiteral("title"), displayTitle(*feed.nextLessonTitle(), strings)}});
        // With 3 of 12 lessons done the bar gets 0.25 and the count text 3 and 12. The count is
        // not held to the limit as the ratio is: 5 of 4 fills the bar, while the text still gets
        // 5.
        inputs = HomeHero::Inputs{
            .eyebrow = strings.text(QStringLiteral("homeContinue")) + QStringLiteral(" · ") +
                       current->course.skillName(),
            .title = displayTitle(current->course.title(), strings),
            .line = line,
            .progress = ratioOf(enrollment),
            .count = strings.text(QStringLiteral("lessonCount"),
                                  {{QStringLiteral("completed"), enrollment.completedCount()},
                                   {QStringLiteral("total"), enrollment.requiredCount()}}),
            .buttonLabel = strings.text(QStringLiteral("homeContinueButton"))};
        courseId = current->course.id();
    } else if (!session.courses().isEmpty()) {
        const CourseSummary& first = session.courses().first();
        // Progress and count stay unset, so a course not yet begun has no bar. An empty
        // description becomes none, and the hero then makes no line for it.
        inputs = HomeHero::Inputs{.eyebrow = first.skillName(),
                                  .title = displayTitle(first.title(), strings),
                                  .line = first.description().isEmpty()
                                              ? std::nullopt
                                              : std::optional<QString>(first.description()),
                                  .buttonLabel = strings.text(QStringLiteral("homeStartButton"))};
        courseId = first.id();
    }

    const QString key =
        inputs ? keyOf(*inputs, courseId)
               : QStringLiteral("empty:") + strings.text(QStringLiteral("noPublishedCourses"));
    // The key alone is not enough: the pointers turn null when their widget is destroyed, and then
    // the part has to be made again.
    if (key == _heroKey && (_hero || _emptyNotice))
        return;
    _heroKey = key;
    _heroCourseId = courseId;
    dropLater(_hero); // its button may be inside its own tap
    dropLater(_emptyNotice);
    _hero = nullptr;
    _emptyNotice = nullptr;
    if (!inputs) {
        _emptyNotice =
            new MivoNotice(MivoIcon::book, strings.text(QStringLiteral("noPublishedCourses")),
                           false, nullptr, _columns);
        return;
    }
    _hero = new HomeHero(*inputs, _columns);
    // The id is captured by value, so this hero opens the course it was made for, whatever
    // _heroCourseId becomes later.
    connect(_hero, &HomeHero::tapped, this,
            [this, courseId] { MivoNav::read(this).go(MivoLinks::course(courseId)); });
}

void LearnTab::_rebuildPair() {
    const FeedController& feed = FeedScope::read(this);
    const AppStrings strings = AppStrings::of(this);

    std::optional<TutorSubmission> open;
    if (feed.tutoring()) {
        // The first submission not yet approved wins, in the order of the feed; later ones are not
        // shown.
        for (const TutorSubmission& submission : feed.tutoring()->submissions()) {
            if (submission.status() != u"approved") {
                open = submission;
                break;
            }
        }
    }
    const std::optional<AppNotification> exam = feed.latestExam();

    QStringList key{strings.languageCode()};
    if (open)
        key << open->id() << open->status() << open->nodeTitle();
    // Marks where the submission's fields end, so that they cannot be taken for the exam's. The
    // exam's whole payload goes into the key, and a change anywhere in it renews the cards.
    key << QStringLiteral("|");
    if (exam)
        key << exam->id()
            << QString::fromUtf8(QJsonDocument(exam->payload()).toJson(QJsonDocument::Compact));
    const QString joined = key.join(QChar(0));
    // The key is never empty, as it starts with the language. Having no pair is therefore right
    // only when there is neither a submission nor an exam.
    if (joined == _pairKey && (_pair || (!open && !exam)))
        return;
    _pairKey = joined;
    dropLater(_pair);
    _pair = nullptr;
    if (!open && !exam)
        return;

    // One or two cards, the bonus card ahead of the exam card.
    QList<QWidget*> cards;
    if (open) {
        auto* card = new HomeBonusCard(*open, strings);
        connect(card, &MivoPressable::tapped, this,
                [this] { MivoNav::read(this).go(MivoLinks::tutor()); });
        cards.append(card);
    }
    if (exam) {
        auto* card = new HomeExamCard(*exam, strings);
        connect(card, &MivoPressable::tapped, this,
                [this] { MivoNav::read(this).go(MivoLinks::progress()); });
        cards.append(card);
    }
    _pair = new CardsPair(cards, _columns);
}

void LearnTab::_rebuildTutor() {
    const FeedController& feed = FeedScope::read(this);
    const AppStrings strings = AppStrings::of(this);
    // Stays empty only without tutoring data; otherwise it starts with the language. When the data
    // goes away, the empty key differs from the old one, the card is dropped and none is made.
    QString key;
    if (feed.tutoring()) {
        const TutoringOverview& overview = *feed.tutoring();
        QStringList parts{strings.languageCode(),
                          QString::number(overview.balance().availableMinutes())};
        // The card shows just the first session, so changes to later ones leave it standing.
        if (!overview.upcomingSessions().isEmpty())
            parts << overview.upcomingSessions().first().startsAt().toString(Qt::ISODateWithMs);
        key = parts.join(QChar(0));
    }
    if (key == _tutorKey && (_tutor || key.isEmpty()))
        return;
    _tutorKey = key;
    dropLater(_tutor);
    _tutor = nullptr;
    if (!feed.tutoring())
        return;
    _tutor = new HomeTutorCard(*feed.tutoring(), strings, _columns);
    connect(_tutor, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::tutor()); });
}

void LearnTab::_rebuildReading() {
    const AppSession& session = SessionScope::read(this);
    const FeedController& feed = FeedScope::read(this);
    const AppStrings strings = AppStrings::of(this);

    QStringList key{strings.languageCode()};
    for (const BookProgress& item : feed.reading()) {
        // Unknown progress is written as "-", which keeps it apart from a progress of 0.
        key << item.book().id() << item.book().title() << item.book().author()
            << item.book().coverUrl()
            << (item.progress() ? QString::number(*item.progress()) : QStringLiteral("-"));
    }
    // Without books the language is left out too, so an empty key means there is no reading part.
    const QString joined = feed.reading().isEmpty() ? QString() : key.join(QChar(0));
    if (joined == _readingKey && (_reading || joined.isEmpty()))
        return;
    _readingKey = joined;
    dropLater(_reading);
    _reading = nullptr;
    // The tiles stand inside the reading part and their pointer would clear only at its
    // destruction; reset here, bookTiles() gives none at once.
    _tiles = nullptr;
    if (feed.reading().isEmpty())
        return;

    CoreApi& api = session.api();
    QList<QWidget*> tiles;
    for (const BookProgress& item : feed.reading()) {
        const QString coverUrl = item.book().coverUrl();
        auto* tile = new HomeBookTile(
            item, coverUrl.isEmpty() ? std::nullopt : std::optional<QString>(api.resolve(coverUrl)),
            &api.images(), strings);
        // Copied because `item` refers into the feed's list, while the handler runs long after
        // this loop.
        const QString bookId = item.book().id();
        connect(tile, &MivoPressable::tapped, this,
                [this, bookId] { MivoNav::read(this).go(MivoLinks::bookReader(bookId)); });
        tiles.append(tile);
    }
    // One container for title and tiles, so that both take a single slot in the columns.
    _reading = new QWidget(_columns);
    auto* layout = new QVBoxLayout(_reading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new HomeSectionTitle(strings.text(QStringLiteral("homeReading")),
                                       strings.text(QStringLiteral("homeLibrary")));
    connect(title, &HomeSectionTitle::actionTapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::library()); });
    layout->addWidget(title);
    _tiles = new BookTiles(tiles);
    layout->addWidget(_tiles);
}

void LearnTab::_open(const AppNotification& notification) {
    // Started before the page changes and not awaited. A QCoro coroutine runs on after its Task
    // object is gone, so leaving this function does not stop the marking; its outcome is not
    // looked at here.
    [[maybe_unused]] QCoro::Task<> marking = FeedScope::read(this).markRead(notification);
    MivoNav::read(this).go(describeNotification(AppStrings::of(this), notification).route);
}

} // namespace mivo
