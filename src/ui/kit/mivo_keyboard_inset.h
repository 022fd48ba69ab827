#pragma once

#include <QPointer>
#include <QWidget>

class QPauseAnimation;
class QVariantAnimation;

namespace mivo {

// Keeps an on-screen keyboard's bottom inset away from the screens: the child stands above one
// bottom padding of its own that moves in a single smooth step. When a keyboard starts to open
// the padding heads at once for the height the keyboard is expected to take (the height last
// seen, else 38 % of the window); 220 ms after the inset stops growing it settles on the real
// height and remembers it for every later opening. When the keyboard closes, the padding goes
// back to 0 and a text input that holds the focus loses it.
//
// This desktop platform has no on-screen keyboard and never reports an inset: the padding stays
// 0. setReportedInset() is the input a platform (or a test) drives.
class MivoKeyboardInset : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal deadBand = 0.5;
    static constexpr qreal firstGuess = 0.38;
    static constexpr int openDuration = 260;
    static constexpr int closeDuration = 200;
    static constexpr int settleDelay = 220;
    static constexpr int settleDuration = 120;
    static constexpr qreal dismissShare = 0.6;

    // Takes the child over.
    explicit MivoKeyboardInset(QWidget* child, QWidget* parent = nullptr);

    // The bottom inset the platform reports for its keyboard, in logical pixels.
    void setReportedInset(qreal inset);

    // The padding under the child now, the keyboard height it heads for and the duration of its
    // current move.
    qreal padding() const { return _padding; }
    qreal target() const { return _target; }
    int duration() const { return _duration; }

    // The keyboard height remembered by the process; 0 until a keyboard has settled.
    static qreal rememberedHeight();
    // Forgets it again, so that each test starts from a fresh process's state.
    static void forgetRememberedHeight();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _follow(qreal inset);
    void _settle();
    void _unfocus();
    void _animate();
    void _place();

    QPointer<QWidget> _child;
    qreal _lastInset = 0;
    qreal _target = 0;
    int _duration = openDuration;
    qreal _padding = 0;
    // On the animation clock, like the moves it starts.
    QPauseAnimation* _settleTimer;
    QVariantAnimation* _move;
};

} // namespace mivo
