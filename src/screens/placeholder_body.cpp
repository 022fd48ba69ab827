/*
 * Stacks a heading, a line of arguments and any added links at the top of a page, and sets the
 * padding anew on each rebuild and resize.
 */
#include "screens/placeholder_body.h"

#include "app/bar_inset_scope.h"
#include "app/mivo_layout.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_link.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

namespace mivo {

PlaceholderBody::PlaceholderBody(const QString& name, QWidget* parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
    , _arguments(new DirectedText(QString(), MivoText::body())) {
    auto* heading = new DirectedText(name, mivoDisplay(this, 28));
    heading->setHeading(true);
    _column->addWidget(heading);
    _column->addWidget(_arguments);
    _column->addStretch();
}

void PlaceholderBody::setArguments(const QStringList& arguments) {
    // Replaces the whole line; an empty list blanks it.
    _arguments->setText(arguments.join(QStringLiteral(" · ")));
}

void PlaceholderBody::addAction(const QString& label, std::function<void()> action) {
    auto* link = new MivoLink(label);
    connect(link, &MivoPressable::tapped, this, std::move(action));
    // The constructor's stretch must stay last: heading, arguments and stretch count 3, so the
    // first link goes in at 2, the next at 3, in the order added.
    _column->insertWidget(_column->count() - 1, link, 0, Qt::AlignLeading);
}

void PlaceholderBody::rebuild() {
    if (BarInsetScope::find(this))
        BarInsetScope::of(this); // the padding follows the frame's bar
    _column->setContentsMargins(mivoPagePadding(this));
}

void PlaceholderBody::resizeEvent(QResizeEvent* event) {
    rebuild();
    QWidget::resizeEvent(event);
}

} // namespace mivo
