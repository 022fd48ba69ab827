#pragma once

#include "screens/home/courses_tab.h"
#include "screens/home_tab.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class MivoScreen;

// The home page with its learn, courses and progress tabs; the bottom page of every signed-in
// stack. The courses tab is built (a spinner in its place while the catalogue first loads);
// the learn and progress tabs are placeholders still, showing their name and tab.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    HomeScreen(HomeTab tab, QWidget* parent);

    HomeTab tab() const { return _tab; }
    // The page stays while the learner moves between its tabs.
    void setTab(HomeTab tab);
    MivoScreen* frame() const { return _frame; }
    // The courses tab while it is shown; none otherwise.
    CoursesTab* coursesTab() const { return _courses; }

public slots:
    void rebuild();

private:
    // Puts the body of the current tab into the frame.
    void _showTab();

    HomeTab _tab;
    MivoScreen* _frame;
    QPointer<CoursesTab> _courses;
    // The courses tab's place holds the loading spinner.
    bool _waiting = false;
};

} // namespace mivo
