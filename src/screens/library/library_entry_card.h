#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <QColor>

namespace mivo {

class MivoTextPainter;

// A tappable card that leads to another page: a glyph in a circle at the start, a title over one
// line of text, and the forward chevron at the end. The title is also its accessibility label.
class LibraryEntryCard : public MivoPressable {
    Q_OBJECT

public:
    struct Inputs {
        MivoIcon icon = MivoIcon::book;
        QColor iconColor{};
        QString title{};
        QString line{};
    };

    explicit LibraryEntryCard(Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return _inputs; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    qreal _textWidth(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _line() const;

    Inputs _inputs;
};

} // namespace mivo
