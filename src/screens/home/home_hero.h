#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;
class HeroButton;
class MivoProgressBar;

// The blue card at the top of the learn tab: what to do next, with one large button. Compact in
// windows narrower than 640 px. Behind the texts, at the end side, stands the brand's head, cut
// by the card's rounded edge (above the top when compact, below the bottom otherwise).
class HomeHero : public QWidget {
    Q_OBJECT

public:
    static constexpr int compactBelow = 640;

    struct Inputs {
        QString eyebrow{};
        QString title{};
        std::optional<QString> line{};
        // A fraction 0..1; none shows neither the bar nor the count.
        std::optional<double> progress{};
        std::optional<QString> count{};
        QString buttonLabel{};
    };

    explicit HomeHero(Inputs inputs, QWidget* parent = nullptr);

    // Whether the window is narrower than compactBelow.
    bool isCompact() const;
    qreal titleSize() const;
    int imageWidth() const;
    // The image's place in the card, in the widget's coordinates.
    QRect imageRect() const;
    HeroButton* button() const { return _button; }
    // None without progress.
    MivoProgressBar* progressBar() const { return _bar; }
    DirectedText* titleText() const { return _title; }
    DirectedText* lineText() const { return _line; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Brings the texts' styles in line with the window's width.
    void _restyle();
    // Lays the content out in the width; places it only when asked. Gives the card's height.
    int _arrange(int width, bool place) const;

    Inputs _inputs;
    bool _compactStyled = false;
    DirectedText* _eyebrow;
    DirectedText* _title;
    DirectedText* _line = nullptr;
    MivoProgressBar* _bar = nullptr;
    DirectedText* _count = nullptr;
    HeroButton* _button;
};

} // namespace mivo
