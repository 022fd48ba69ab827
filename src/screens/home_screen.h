#pragma once

#include "screens/home/courses_tab.h"
#include "screens/home/learn_tab.h"
#include "screens/home/progress_view.h"
#include "screens/home_tab.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class AppSession;
class MivoIconButton;
class MivoScreen;

// The home page with its learn, courses and progress tabs; the bottom page of every signed-in
// stack. It keeps the catalogue loaded: asked for when the page is made and again whenever it is
// neither loaded, nor loading, nor failed (marked stale); a failed load stays until the refresh
// button retries it (the refresh button loads the feed again too). While the catalogue loads for
// the first time a spinner stands in for the tab; a reload keeps the tab on screen.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    HomeScreen(HomeTab tab, QWidget* parent);

    HomeTab tab() const { return _tab; }
    // The page stays while the learner moves between its tabs.
    void setTab(HomeTab tab);
    MivoScreen* frame() const { return _frame; }
    // Reloads the catalogue (not the feed); disabled while it loads.
    MivoIconButton* refreshButton() const { return _refresh; }
    // The tab shown now; none for the other tabs and while the spinner stands in.
    LearnTab* learnTab() const { return _learn; }
    CoursesTab* coursesTab() const { return _courses; }
    ProgressView* progressView() const { return _progress; }

    // The learn tab's subtitle key at the local time now.
    static QString greetingKeyNow();

public slots:
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The frame's title, subtitle and destination for the tab.
    void _applyFrame(const AppSession& session);
    // Drops the tab's body, so that the next rebuild makes the tab anew.
    void _clearBody();

    HomeTab _tab;
    MivoScreen* _frame;
    MivoIconButton* _refresh;
    QPointer<LearnTab> _learn;
    QPointer<CoursesTab> _courses;
    QPointer<ProgressView> _progress;
    // The spinner stands in for the tab.
    bool _waiting = false;
    // A catalogue load waits for the end of the current event.
    bool _loadScheduled = false;
};

} // namespace mivo
