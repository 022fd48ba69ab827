#pragma once

#include "app/mivo_screen_options.h"

#include "ui/kit/mivo_focus_order.h"
#include <QCoro/QCoroTask>
#include <QPointer>

#include <QWidget>

namespace mivo {

class BellButton;
class DirectedText;
class MivoAvatarButton;
class MivoIconButton;
class UpdateBadge;

// The frame's top bar: back button, title and subtitle, the bell, the update badge while an update
// is offered, the page's actions and, on narrow windows with tabs, the avatar. Its content lines
// up with the page's column. It follows the feed, the update controller and the session.
class MivoTopBar : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    explicit MivoTopBar(QWidget* parent = nullptr);

    void setOptions(const MivoScreenOptions& options);
    // Takes the actions over; they follow the bell and the update badge.
    void setActions(const QList<QWidget*>& actions);
    // From the start side: back, title, bell, update, the page's actions, avatar.
    QList<QWidget*> focusParts() const override;
    // A floating bar shows the backdrop's part behind it blurred and tinted; without one the bar
    // paints nothing of its own.
    void setBackdrop(QWidget* backdrop);

    // A title shown without a back button, or with one when the page asks for it.
    bool isLargeTitle() const;
    // How much taller than its one line the subtitle stands in a bar `width` wide: it wraps
    // rather than being cut, and the bar grows by that much.
    int subtitleRise(int width) const;

    MivoIconButton* backButton() const { return _back; }
    DirectedText* titleText() const { return _title; }
    BellButton* bell() const { return _bell; }
    UpdateBadge* updateBadge() const { return _update; }
    MivoAvatarButton* avatarButton() const { return _avatar; }

public slots:
    void rebuild();

protected:
    // The bar is the window's title bar where nothing on it takes the pointer.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A part of the bar's row: a widget, or a gap without one.
    struct Part {
        QWidget* widget;
        qreal width;
    };
    // The row from the start side, the title taking no width of its own.
    QList<Part> _parts() const;
    // The box the row stands in, in a bar of the size.
    QRectF _box(QSize size) const;
    // The room the row leaves the title and subtitle.
    static qreal _titleWidth(const QList<Part>& parts, const QRectF& box);
    // The subtitle's height in lines of its style at the width; 0 without one.
    qreal _subtitleHeight(qreal width) const;
    void _place();
    void _goBack();
    QCoro::Task<> _install();
    // What the bar covers, shrunk by the blur's factor.
    QImage _shrunkBackdrop() const;

    MivoScreenOptions _options;
    MivoIconButton* _back;
    DirectedText* _title;
    DirectedText* _subtitle;
    BellButton* _bell;
    UpdateBadge* _update;
    QList<QPointer<QWidget>> _actions;
    MivoAvatarButton* _avatar;
    QPointer<QWidget> _backdrop;
};

} // namespace mivo
