#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// The invitation to the plus plan at the foot of the side bar: the plan's glyph and name over a
// short text of up to three lines, on the brand blue.
class MivoSideBarPlusCard : public MivoPressable {
    Q_OBJECT

public:
    explicit MivoSideBarPlusCard(QWidget* parent = nullptr);

    // The title is also the accessibility label.
    void setTexts(const QString& title, const QString& text);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    QString _text;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
