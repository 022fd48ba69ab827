#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/kit/mivo_focus_order.h"

namespace mivo {

// The two layouts of a home tab over one set of parts: from a breakpoint on, a flexible main
// column at the start side and a fixed side column at the end side, both top-aligned; below
// it, one column in an order of its own. Parts without height (nothing to show) take no gap.
// A part listed in neither layout is hidden. Tab passes the parts in reading order, not in the
// order they were made: the main column, then the side column (one column: its own order).
class HomeColumns : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    struct Metrics {
        // From this width on the parts stand in two columns.
        int breakpoint = 980;
        int sideWidth = 340;
        int columnGap = 28;
        int mainGap = 22;
        int sideGap = 28;
        int narrowGap = 24;
    };

    explicit HomeColumns(Metrics metrics, QWidget* parent = nullptr);

    // Takes the parts over (those that left every list are hidden, not deleted).
    void setParts(const QList<QWidget*>& main, const QList<QWidget*>& side,
                  const QList<QWidget*>& narrow);

    // Whether the parts stand in two columns at the widget's width.
    bool isWide() const { return width() >= _metrics.breakpoint; }
    const Metrics& metrics() const { return _metrics; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<QWidget*> focusParts() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Stacks the parts in a column `width` wide from x (left to right), placing them only when
    // asked; gives the height used.
    int _stack(const QList<QPointer<QWidget>>& parts, int x, int width, int gap, bool place) const;
    int _arrange(int width, bool place) const;

    Metrics _metrics;
    QList<QPointer<QWidget>> _main;
    QList<QPointer<QWidget>> _side;
    QList<QPointer<QWidget>> _narrow;
};

// The height a widget asks for at a width: by its height for width when it has one, else by its
// size hint, within its minimum and maximum; 0 for a widget that asks for none.
int homePartHeight(const QWidget* widget, int width);

} // namespace mivo
