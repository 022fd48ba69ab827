/*
 * Stacks the parts of a problem page and centres a widget within a page. The column starts with
 * empty texts and an unconnected button: its owner calls setTexts, again after a language change,
 * and connects the tap.
 */
#include "app/problem_column.h"

#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_circle.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int headingGap = 20;
constexpr int messageGap = 8;
constexpr int buttonGap = 24;

} // namespace

ProblemColumn::ProblemColumn(MivoIcon icon, int headingSize, QWidget* parent)
    : QWidget(parent)
    , _headingSize(headingSize)
    , _heading(new DirectedText(QString(), mivoDisplay(this, headingSize)))
    , _message(new DirectedText(QString(), MivoText::body().withColor(MivoColors::muted)))
    , _button(new MivoButton(QString())) {
    _heading->setHeading(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout adds no space of its own, so the gaps are exactly 20, 8 and 24.
    column->setSpacing(0);
    column->addWidget(new MivoIconCircle(icon), 0, Qt::AlignLeading);
    column->addSpacing(headingGap);
    column->addWidget(_heading);
    column->addSpacing(messageGap);
    column->addWidget(_message);
    column->addSpacing(buttonGap);
    column->addWidget(_button);
    // The page's entry: its one way on (home, or trying again).
    mivoSetEntry(_button);
}

void ProblemColumn::setTexts(const QString& heading, const QString& message,
                             const QString& button) {
    // The style is made again from this widget, as the constructor's may date from before it had a
    // parent.
    _heading->setStyle(mivoDisplay(this, _headingSize));
    _heading->setText(heading);
    _message->setText(message);
    _button->setLabel(button);
}

// The holder has no parent, so the caller must place it. The child moves under it once the row
// joins its layout, and equal stretches on opposite sides keep it centred.
QWidget* centredWithin(QWidget* child, int maxWidth) {
    auto* holder = new QWidget;
    child->setMaximumWidth(maxWidth);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(child);
    row->addStretch();
    auto* column = new QVBoxLayout(holder);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    return holder;
}

} // namespace mivo
