#pragma once

#include "services/records/course_summary.h"
#include "services/records/learner_roadmap.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

namespace mivo {

class CourseAboutCard;
class CourseColumns;
class CourseHero;
class CoursePlacementEntry;
class CoursePreview;
class CourseSectionCard;
class MivoButton;
class MivoLink;
class MivoNotice;
class MivoScreen;
class MivoScrollView;
struct RoadmapSection;

// The page of one course. For a learner enrolled in it: the roadmap, with a hero for the next
// step, the placement test's entry, one card per section with its lessons and exams, a card
// about the course and the button that leaves it. For anyone else: a preview with the button
// that starts the course. It loads again whenever the session's course data is marked stale
// (its revision changes), also while lesson and exam pages stand above it; a reload keeps the
// roadmap on screen.
class CourseScreen : public QWidget {
    Q_OBJECT

public:
    CourseScreen(QString courseId, QWidget* parent);

    const QString& courseId() const { return _courseId; }

    // Follows the session and the feed: loads again when the revision has changed since the last
    // load, then brings the page in line with its state.
    void rebuild();

    // The page's state.
    const std::optional<CourseSummary>& course() const { return _course; }
    const std::optional<LearnerRoadmap>& roadmap() const { return _roadmap; }
    // The translated message of the last failed load.
    const std::optional<QString>& error() const { return _error; }
    bool isLoading() const { return _loading; }
    bool isPreview() const { return _preview; }
    // The start request is under way.
    bool isBusy() const { return _busy; }
    int seenRevision() const { return _seenRevision; }
    // Sections the learner opened or closed by hand, for the life of the page.
    const QHash<QString, bool>& expandedByHand() const { return _expanded; }

    // The frame and the parts of the body as last built; none where the body shows none.
    MivoScreen* frame() const { return _frame; }
    MivoLink* plansLink() const;
    MivoScrollView* scrollView() const;
    CourseHero* hero() const;
    CoursePlacementEntry* placementEntry() const;
    CourseColumns* columns() const;
    QList<CourseSectionCard*> sectionCards() const;
    CourseAboutCard* aboutCard() const;
    MivoButton* leaveButton() const;
    CoursePreview* preview() const;
    // The not-found or error notice, or the notice of a failed reload above the sections.
    MivoNotice* notice() const;
    MivoLink* noticeLink() const;

    // Loads the catalogue, the course, the enrolment and its roadmap; also the "tryAgain" action.
    QCoro::Task<> _load();
    // Enrols in the course; the revision it raises loads the roadmap.
    QCoro::Task<> _start();
    // Asks, then leaves the course and goes home.
    QCoro::Task<> _leave();

    // The steps of the actions, applied only while the page is shown.
    void _loadStarted();
    void _applyMissing();
    void _applyPreview(const CourseSummary& course);
    void _applyRoadmap(const CourseSummary& course, const LearnerRoadmap& roadmap);
    void _applyFailure(const std::exception_ptr& failure);
    void _setBusy(bool busy);
    void _toggleSection(const QString& key);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the body was last built from: it is built again only when one of these changes.
    struct Shown {
        int version = -1;
        bool plusActive = false;
        qint64 studied = 0;
        QString language{};

        bool operator==(const Shown&) const = default;
    };

    bool _plusActive() const;
    qint64 _studiedSeconds() const;
    void _render(bool force = false);
    void _applyFrame(bool plusActive);
    void _forgetParts();
    QWidget* _noticePage(bool error);
    QWidget* _previewPage();
    QWidget* _roadmapPage(qint64 studied, bool plusActive);
    QWidget* _sectionBody(const RoadmapSection& section);
    void _go(const QString& path);

    QString _courseId;
    std::optional<CourseSummary> _course;
    std::optional<LearnerRoadmap> _roadmap;
    std::optional<QString> _error;
    bool _loading = true;
    bool _preview = false;
    bool _busy = false;
    int _seenRevision = -1;
    QHash<QString, bool> _expanded;

    // Raised by every change of the state above that the body shows.
    int _version = 0;
    std::optional<Shown> _shown;
    std::optional<bool> _framePlus;
    QString _frameLanguage;

    MivoScreen* _frame = nullptr;
    QPointer<MivoLink> _plansLink;
    QPointer<MivoScrollView> _scroll;
    QPointer<CourseHero> _hero;
    QPointer<CoursePlacementEntry> _placement;
    QPointer<CourseColumns> _columns;
    QList<QPointer<CourseSectionCard>> _sections;
    QPointer<CourseAboutCard> _about;
    QPointer<MivoButton> _leaveButton;
    QPointer<CoursePreview> _previewPart;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _noticeLink;
};

} // namespace mivo
