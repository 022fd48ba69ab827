#pragma once

#include <QWidget>

namespace mivo {

// The card that tells a learner with the plus plan what it opens in a course: a label, a title,
// a body and a road of numbered stops that light up and open one after another. It plays its
// entrance once, over 1500 ms, when it is first shown (at once under reduced motion), and then
// stays still; new texts do not replay it.
class MivoPlusCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int duration = 1500;

    struct Inputs {
        QString label{};
        QString title{};
        QString body{};
        // The number of stops; below 1 there is no road.
        int count = 0;
    };

    explicit MivoPlusCard(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    // The entrance's time, 0 before it starts and 1 once it has played.
    qreal time() const { return _time; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Layout;

    Layout _layout(qreal width) const;
    void _start();
    void _paintWatermark(QPainter& painter) const;
    void _paintLines(QPainter& painter, const Layout& layout) const;

    Inputs _inputs;
    bool _started = false;
    qreal _time = 0;
};

} // namespace mivo
