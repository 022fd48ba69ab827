#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QVariantAnimation;

namespace mivo {

class MivoScaleFadeEffect;

struct MivoModalOptions {
    // A sheet: a bottom sheet on narrow windows, a centred card on wide ones. Dialogs are
    // always centred cards.
    bool sheet = false;
    // Accessibility label of the barrier.
    QString barrierLabel;
    // A tap on the barrier or Escape closes the route with no value.
    bool dismissible = true;
};

// The one modal layer of every dialog and sheet: a barrier over the whole window and the content
// on a surface card, centred (at most 440 wide on wide windows) or, for a sheet on a window
// narrower than 640, at the bottom with only its top corners rounded. The presentation follows
// the window's width while open. Opening and closing take 220 ms: the barrier fades, a bottom
// sheet slides up from below, a card fades and grows from 96 %; under reduced motion the content
// appears and goes at once. While open it keeps keyboard focus among its own widgets.
class MivoModalRoute : public QWidget {
    Q_OBJECT

public:
    static constexpr int duration = 220;
    // Windows at least this wide show sheets as centred cards.
    static constexpr int wideWidth = 640;

    // Opens the content (taken over) on the overlay of the context's window. The task ends with
    // the value the route is closed with: none when it is dismissed, also when its window goes.
    static QCoro::Task<std::optional<QVariant>> open(QWidget* context, QWidget* content,
                                                     MivoModalOptions options);
    // The open route that holds the widget, if any.
    static MivoModalRoute* of(QWidget* inside);
    // Closes the route that holds the widget with the value; none means dismissed.
    static void close(QWidget* inside, std::optional<QVariant> value = std::nullopt);
    // Whether the window (the overlay's host) of the widget is wide enough for the wide
    // presentations.
    static bool isWide(const QWidget* widget);

    ~MivoModalRoute() override;

    bool isBottomSheet() const;
    bool isClosing() const { return _closing; }
    // The surface that holds the content.
    QWidget* card() const { return _card; }
    // What held the keyboard when the route opened: it takes the keyboard back when the route
    // closes.
    QWidget* opener() const { return _previousFocus; }
    // The keyboard enters the part (its entry) when the route closes, not its opener, which only
    // held it while the part was on its way.
    void enterOnClose(QWidget* part) { _enterOnClose = part; }
    // Closes the route with the value: the awaiting task resumes, the route fades and goes.
    void pop(std::optional<QVariant> value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Outcome;

    MivoModalRoute(QWidget* content, MivoModalOptions options);

    void _show(QWidget* host);
    void _layout();
    void _step();
    void _finish();
    void _reorderHost();

    MivoModalOptions _options;
    QWidget* _card;
    QWidget* _content;
    QRect _cardRect; // where the card rests
    QVariantAnimation* _progress;
    MivoScaleFadeEffect* _effect = nullptr;
    bool _closing = false;
    bool _barrierPressed = false;
    QPointer<QWidget> _previousFocus;
    QPointer<QWidget> _enterOnClose;
    QPointer<QWidget> _offWhileBusy; // a control turned off under the keyboard, while busy
    std::shared_ptr<Outcome> _outcome;
};

} // namespace mivo
