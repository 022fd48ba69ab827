/*
 * Shows a failed load as a message and a retry button on a centred card, over a background it
 * paints itself. The constructor, a new message and a locale change all end in `_translate`, which
 * sets the texts together. The message comes from the caller as finished text, so a locale change
 * alone does not translate it.
 */
#include "app/account_problem.h"

#include "app/problem_column.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/mivo_colors.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int cardWidth = 440;

} // namespace

AccountProblem::AccountProblem(QString message, std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , _message(std::move(message))
    , _column(new ProblemColumn(MivoIcon::cloudOff, 28)) {
    _column->button()->setIcon(MivoIcon::refresh);
    _column->button()->setExpand(true);
    // With `this` as the context, the connection ends with the page, so `retry` is not called
    // after it.
    connect(_column->button(), &MivoPressable::tapped, this, std::move(retry));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(centredWithin(new MivoCard(_column), cardWidth));
    _translate();
}

void AccountProblem::setMessage(QString message) {
    _message = std::move(message);
    _translate();
}

void AccountProblem::_translate() {
    const AppStrings strings = AppStrings::of(this);
    _column->setTexts(strings.text(QStringLiteral("failedToLoad")), _message,
                      strings.text(QStringLiteral("tryAgain")));
}

void AccountProblem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MivoColors::ink);
}

void AccountProblem::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _translate();
}

} // namespace mivo
