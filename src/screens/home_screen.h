#pragma once

#include "screens/home_tab.h"
#include "screens/placeholder_screen.h"

namespace mivo {

// The home page with its learn, courses and progress tabs; the bottom page of every signed-in
// stack. Not built yet: a placeholder.
class HomeScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    HomeScreen(HomeTab tab, QWidget* parent);

    HomeTab tab() const { return _tab; }
    // The page stays while the learner moves between its tabs.
    void setTab(HomeTab tab);

private:
    HomeTab _tab;
};

} // namespace mivo
