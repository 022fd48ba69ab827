#pragma once

#include "app/mivo_screen_options.h"

#include "ui/kit/mivo_focus_order.h"
#include <QPointer>

#include <QWidget>

namespace mivo {

class MivoBarInset;
class MivoSideBar;
class MivoTabBar;
class MivoTopBar;
class MivoUpsell;

// The common frame every page draws itself in: the page's body below (or under) the top bar and,
// by the window's width, beside the side bar (from 960 px on) or above the tab bar with the plus
// invitation. Mirrored right to left in the Persian interface. It follows the session.
//
// Tab follows the reading order: on wide windows the side bar, the top bar, the page; on narrow
// ones the top bar, the page, the plus invitation and the tab bar.
class MivoScreen : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    // Takes the body over.
    MivoScreen(QWidget* body, MivoScreenOptions options, QWidget* parent = nullptr);

    const MivoScreenOptions& options() const { return _options; }
    void setOptions(MivoScreenOptions options);
    QWidget* body() const { return _body; }
    // Takes the new body over; the old one goes.
    void setBody(QWidget* body);
    // Takes the actions over; they follow the bell and the update badge in the top bar.
    void setActions(const QList<QWidget*>& actions);

    MivoTopBar* topBar() const { return _topBar; }
    MivoSideBar* sideBar() const { return _sideBar; }
    MivoTabBar* tabBar() const { return _tabBar; }
    MivoUpsell* upsell() const { return _upsell; }

    QList<QWidget*> focusParts() const override;
    // The page's body, which the learner came for; the top bar while the body has no stop (it
    // waits for its data). The bars lead to other pages.
    QList<QWidget*> entryParts() const override;
    QList<QWidget*> elsewhereParts() const override;

public slots:
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void _place();
    void _holdWhileLoading();
    // The top bar and the body inside the panel.
    void _placeStack(bool wide);
    // The top bar's height in a panel `width` wide: a wrapped subtitle grows it.
    int _barHeight(bool wide, int width) const;

    MivoScreenOptions _options;
    bool _wide = false;
    bool _upsellShown = false;
    QWidget* _panel;
    QPointer<QWidget> _body;
    MivoTopBar* _topBar;
    MivoSideBar* _sideBar;
    MivoUpsell* _upsell;
    MivoTabBar* _tabBar;
    MivoBarInset* _barInset;
};

} // namespace mivo
