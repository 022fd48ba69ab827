/*
 * Joins a problem column with a search glyph to the navigation, so that a tap on its button goes
 * to the home link. The constructor lays the page out and fills in the texts once; a later locale
 * change fills them in again.
 */
#include "app/not_found.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/problem_column.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_button.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int columnWidth = 420;

} // namespace

NotFound::NotFound(QWidget* parent)
    : QWidget(parent)
    , _column(new ProblemColumn(MivoIcon::search, 32)) {
    connect(_column->button(), &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::home()); });
    // The alignment lets the button keep its own width at the start side instead of filling the
    // column.
    _column->layout()->setAlignment(_column->button(), Qt::AlignLeading);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new MivoScreen(centredWithin(_column, columnWidth),
                       MivoScreenOptions::barAbove(MivoDest::learn, MivoPageWidth::compact), this));
    _translate();
}

void NotFound::_translate() {
    const AppStrings strings = AppStrings::of(this);
    _column->setTexts(strings.text(QStringLiteral("notFoundTitle")),
                      strings.text(QStringLiteral("notFoundBody")),
                      strings.text(QStringLiteral("goToLearn")));
}

void NotFound::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _translate();
}

} // namespace mivo
