#pragma once

#include "ui/mivo_icon.h"

#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;
class MivoButton;

// The content of the pages that report a problem: a glyph in a circle, a heading, a muted
// message and one primary button, stacked from the start side.
class ProblemColumn : public QWidget {
    Q_OBJECT

public:
    ProblemColumn(MivoIcon icon, int headingSize, QWidget* parent = nullptr);

    MivoButton* button() const { return _button; }
    void setTexts(const QString& heading, const QString& message, const QString& button);

private:
    int _headingSize;
    DirectedText* _heading;
    DirectedText* _message;
    MivoButton* _button;
};

// A widget that holds the child in its middle, as wide as the room up to the maximum width.
QWidget* centredWithin(QWidget* child, int maxWidth);

} // namespace mivo
