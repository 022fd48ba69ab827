#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class MivoAnimatedValue;

// The book-wide position slider of the readers' bottom bar, 40 px high. It always lays itself
// out left to right; `rtl` alone makes the place run from the right end (0) to the left (1).
// While the pointer is down it shows the place under it with a bubble above the thumb and
// reports every move as a preview; letting go commits the last place once. The keyboard moves it
// by a hundredth (a tenth with Page Up/Down) and hands the place over at once as a step.
class ReaderScrubber : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        qreal value = 0;
        std::function<void(qreal)> onPreview = {};
        std::function<void(qreal)> onCommit = {};
        std::function<QString(qreal)> labelFor = {};
        QString label = {};
        bool rtl = false;
        // A key stepped to a place, `direction` 1 towards the book's end and -1 towards its
        // start. The owner goes there, but at least to the next page (the previous one going
        // back): a step smaller than the page it is on would leave the book where it was, and
        // the next step would start from that page's start again. Without it, keys commit.
        std::function<void(qreal, int)> onStep = {};
    };

    explicit ReaderScrubber(Inputs inputs, QWidget* parent = nullptr);

    // New inputs from the owner; a drag under way keeps its place until it ends.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return _inputs; }

    // The place shown: the dragged one while dragging, else the owner's value, held to 0..1.
    qreal shownValue() const;
    const std::optional<qreal>& dragValue() const { return _drag; }
    // The place at a pointer x from the left edge.
    qreal valueAt(qreal x) const;
    // Where the thumb's left edge and the bubble's left edge stand for the shown value.
    qreal thumbLeft() const;
    qreal bubbleLeft() const;

    static constexpr int barHeight = 40;
    static constexpr int bubbleWidth = 140;

    QSize sizeHint() const override { return {240, barHeight}; }
    QSize minimumSizeHint() const override { return {40, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _preview(qreal value);
    void _end();
    void _step(qreal delta);
    // The bubble rises above the bar: a window of its own so that nothing clips it.
    void _placeBubble();

    Inputs _inputs;
    std::optional<qreal> _drag;
    MivoAnimatedValue* _thumbColor;
    QPointer<QWidget> _bubble;
};

// The corner marks of zen mode on a 24-unit grid: at the square's outer corners to enter, turned
// inward to leave. Takes the size of the box and the colour it is given.
void paintZenIcon(QPainter& painter, const QRectF& box, const QColor& color, bool exit);

class MivoIconButton;

// The toolbar button that enters zen mode: 44 px across, a 22 px muted icon; disabled without
// an action.
MivoIconButton* readerZenButton(const QString& label, std::function<void()> onTap,
                                QWidget* parent = nullptr);
// The floating button that leaves zen mode: 40 px across on the dark panel colour, at 60 %
// opacity. Place it with placeZenExit.
MivoIconButton* readerZenExit(const QString& label, std::function<void()> onTap,
                              QWidget* parent = nullptr);
// Keeps the exit button 8 px from the top and the right edge of its parent, in both directions.
void placeZenExit(MivoIconButton* exit);
// Runs a switch of zen mode. When the switch hides the control that had the keyboard (the zen
// button as the bar goes, the exit as it comes back), the keyboard goes to `landing()`: the exit
// on the way in, the zen button on the way out.
void switchZenKeepingFocus(const std::function<void()>& change,
                           const std::function<QWidget*()>& landing);

} // namespace mivo
