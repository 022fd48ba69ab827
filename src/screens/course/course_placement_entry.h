#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoTextPainter;

// The placement test's entry on a course's roadmap: a card with the test's glyph, its title and
// a line for its state, and at the end a chevron when it opens something (a retake glyph once
// the placement is confirmed). Tinted while hovered or pressed when it has an action.
class CoursePlacementEntry : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 72;

    struct Inputs {
        // The roadmap's placement state ("available", "confirmed", ...).
        QString state{};
        QString title{};
        QString subtitle{};
        bool hasAction = false;
    };

    explicit CoursePlacementEntry(Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return _inputs; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _inputs.hasAction; }

private:
    bool _confirmed() const;
    bool _hasEnd() const;
    qreal _textWidth(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _subtitle() const;

    Inputs _inputs;
};

} // namespace mivo
