#pragma once

#include "ui/kit/mivo_path_state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoButton;
class MivoChip;
class MivoScoreBar;
class MivoTextPainter;

// The section exam that closes a section of the course path: a card with the exam's glyph,
// title and status line; while it is open or passed, the passing score, best score and number of
// attempts over a score bar; while it is open and has an action, a button that takes it
// (tapped()). One accessibility group labelled with the title and the status line.
class MivoExamGate : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        MivoGateState state = MivoGateState::locked;
        QString title{};
        // The status or rule line.
        QString subtitle{};
        // Percent.
        int passingScore = 0;
        // Percent.
        int bestScore = 0;
        int attempts = 0;
        QString passingLabel{};
        QString bestLabel{};
        QString attemptsLabel{};
        // Shown as a chip beside the title of an open exam.
        std::optional<QString> optionalLabel = std::nullopt;
        QString actionLabel{};
        // The exam can be taken from here (tapped()).
        bool tappable = false;
    };

    explicit MivoExamGate(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;

    bool _showsFigures() const;
    Layout _layout(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _subtitle() const;
    void _paintFigures(QPainter& painter, const QRectF& row) const;
    void _placeChildren();

    Inputs _inputs;
    QPointer<MivoChip> _chip;
    QPointer<MivoScoreBar> _bar;
    QPointer<MivoButton> _button;
};

} // namespace mivo
