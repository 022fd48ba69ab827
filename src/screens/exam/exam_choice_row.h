#pragma once

#include "ui/kit/mivo_pressable.h"

#include <QString>

namespace mivo {

class MivoAnimatedValue;
class MivoTextPainter;

// One option of a choice question: a card with a 24 px mark at the start and the option's text
// in the direction of its own script. A square mark for questions that take several options, a
// round one for a single option; the mark and a border turn to the accent colour while the
// option is chosen. It keeps no answer: the page tells it whether it is chosen.
class ExamChoiceRow : public MivoPressable {
    Q_OBJECT

public:
    ExamChoiceRow(const QString& text, bool multiple, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    bool isMultiple() const { return _multiple; }
    bool isChosen() const { return _chosen; }
    void setChosen(bool chosen);
    // Taps go through only while enabled.
    void setInputEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _inputEnabled; }

private:
    MivoTextPainter _painter() const;
    qreal _textWidth(int width) const;

    QString _text;
    bool _multiple;
    bool _chosen = false;
    bool _inputEnabled = true;
};

} // namespace mivo
