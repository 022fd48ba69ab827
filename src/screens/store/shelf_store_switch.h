#pragma once

#include "ui/kit/mivo_focus_order.h"

#include <QWidget>

namespace mivo {

class MivoPressable;

// The two-way switch between the learner's shelf (the library) and the store: two equal
// segments in a rounded box, the current one raised. The current segment takes no taps; the
// other replaces the current address with its page, so that the switch adds nothing to the back
// history. Made with its parent: it navigates through the scope above it. A page is not entered
// on it: the first Space there would leave the page.
class ShelfStoreSwitch : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    static constexpr int segmentHeight = 40;
    static constexpr int padding = 4;

    // `store`: the store segment is the current one.
    ShelfStoreSwitch(bool store, QWidget* parent);

    MivoPressable* shelfSegment() const { return _shelf; }
    MivoPressable* storeSegment() const { return _store; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QList<QWidget*> focusParts() const override;
    QList<QWidget*> entryParts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _place();

    MivoPressable* _shelf;
    MivoPressable* _store;
};

} // namespace mivo
