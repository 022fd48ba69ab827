#pragma once

#include "ui/kit/mivo_path_state.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <QPointer>

#include <optional>

namespace mivo {

class MivoAnimatedValue;
class MivoChip;
class MivoTextPainter;

// One lesson of the course path: a node on a vertical rail, the lesson's title and a line under
// it, and at the trailing edge a call-to-action pill or a chip. The rail above the node is blue
// when the node above is done, the rail below when this one is; a side row (optional practice)
// has a smaller node and no highlight. A row without an action is inert.
class MivoPathRow : public MivoPressable {
    Q_OBJECT

public:
    struct Inputs {
        MivoPathState state = MivoPathState::locked;
        QString title{};
        // The lesson number, a plan or placement note.
        QString subtitle{};
        // Drawn inside the node of the current row, already in the interface digits.
        std::optional<QString> number = std::nullopt;
        // Drawn inside the node of the current row in place of the number.
        std::optional<MivoIcon> icon = std::nullopt;
        bool side = false;
        // Label of the pill at the trailing edge; it hides the chip.
        std::optional<QString> cta = std::nullopt;
        // The row has an action (tapped()); otherwise it is inert.
        bool tappable = false;
        bool isFirst = false;
        bool isLast = false;
        bool previousDone = false;
    };

    explicit MivoPathRow(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    // The chip at the trailing edge when there is no call to action; takes it over, none
    // removes it.
    void setChip(MivoChip* chip);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _inputs.tappable; }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool _highlighted() const;
    MivoTextPainter _title() const;
    MivoTextPainter _subtitle() const;
    // The width the trailing pill or chip takes, with its gap; 0 without one.
    qreal _trailingWidth() const;
    QRectF _textBox(const QRectF& bounds) const;
    void _paintRail(QPainter& painter) const;
    void _paintNode(QPainter& painter) const;
    void _paintCta(QPainter& painter) const;
    void _placeChip();

    Inputs _inputs;
    QPointer<MivoChip> _chip;
    MivoAnimatedValue* _hover; // 0 idle, 1 hovered or pressed
};

} // namespace mivo
